#include "pages/ModernTodayPage.h"

#include "pages/CalendarFeed.h"
#include "pages/DateHelpers.h"
#include "pages/ModernPageFrame.h"
#include "pages/PageNames.h"

namespace {

void openTable(ModernPageFrame& frame, const QString& day)
{
    frame.append(QStringLiteral("<table class=\"agenda\">"));
    frame.append(QStringLiteral("<caption>") + day + QStringLiteral("</caption>"));
    frame.append(QStringLiteral("<thead>"));
    frame.append(QStringLiteral("<tr><th scope=\"col\">Start</th><th scope=\"col\">End</th><th "
                                "scope=\"col\">Subject</th><th scope=\"col\">Location</th></tr>"));
    frame.append(QStringLiteral("</thead>"));
    frame.append(QStringLiteral("<tbody>"));
}

void closeTable(ModernPageFrame& frame)
{
    frame.append(QStringLiteral("</tbody>"));
    frame.append(QStringLiteral("</table>"));
}

} // namespace

void WriteModernTodayPage(const PageInputs& inputs, StatusSink& sink)
{
    ModernPageFrame frame(inputs, sink);
    frame.beginPage(QStringLiteral("Generating Today Page"));
    const QString& pw = frame.linkPassword();
    frame.appendHead(ModernPageFrame::Kind::Today,
        QStringLiteral("Vellora Today (") + frame.displayName() + QStringLiteral(")"), todayPageName(pw));
    frame.append(QStringLiteral("<h1>") + frame.dayText(inputs.rangeStart) + QStringLiteral(" <span class=\"week\">")
        + WeekLabel(inputs.rangeStart) + QStringLiteral("</span></h1>"));
    if (inputs.publishFeed)
        frame.append(QStringLiteral("<p class=\"feed\"><a href=\"") + calendarFeedName(pw)
            + QStringLiteral("\" type=\"text/calendar\" data-subscribe>Subscribe to this calendar</a></p>"));

    const TAppointmentList* list = inputs.appointments;
    const int count = list ? list->Count() : 0;
    if (count == 0)
        frame.append(QStringLiteral("<p>No entries.</p>"));
    qint64 lastDay = -1;
    for (int i = 0; i < count; ++i) {
        const TAppointment& a = *list->Item(i);
        const qint64 day = qint64(dateOf(a.Start));
        if (day != lastDay) {
            if (lastDay >= 0)
                closeTable(frame);
            openTable(frame, frame.dayText(a.Start));
            lastDay = day;
        }
        QString start, end, row = QStringLiteral("<tr>");
        if (a.AllDayEvent) {
            start = QStringLiteral("All day");
        } else {
            const TDateTime endTime = a.Start + std::max(0, a.Duration) * kOneMinute;
            start = frame.time(a.Start);
            end = frame.time(endTime);
            row = QStringLiteral("<tr data-start=\"") + frame.wallTime(a.Start) + QStringLiteral("\" data-end=\"")
                + frame.wallTime(endTime) + QStringLiteral("\">");
        }
        frame.append(row + QStringLiteral("<td>") + start + QStringLiteral("</td><td>") + end
            + QStringLiteral("</td><td>") + a.Subject.toHtmlEscaped() + QStringLiteral("</td><td>")
            + a.Location.toHtmlEscaped() + QStringLiteral("</td></tr>"));
    }
    if (lastDay >= 0)
        closeTable(frame);

    frame.appendFooter(true);
    frame.save(todayPageName(pw));
    frame.finish();
}
