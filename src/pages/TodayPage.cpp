#include "pages/TodayPage.h"

#include "pages/PageFrame.h"
#include "pages/PageNames.h"

void WriteTodayPage(const PageInputs& inputs, StatusSink& sink)
{
    PageFrame frame(inputs, sink);
    frame.beginPage(QStringLiteral("Generating Today Page"));
    frame.appendHead(PageFrame::Kind::Today);
    frame.appendTodayHeader();

    const TAppointmentList* list = inputs.appointments;
    const int count = list ? list->Count() : 0;
    if (count > 0) {
        frame.append(QStringLiteral("<div align=\"left\">"));
        frame.append(QStringLiteral("<table border=\"0\" cellpadding=\"2\" width=\"700\" cellspacing=\"3\">"));
        QString lastHeading;
        for (int i = 0; i < count; ++i) {
            const TAppointment& a = *list->Item(i);
            const QString key = isoDateText(a.Start);
            if (key != lastHeading) {
                frame.append(QStringLiteral("<tr>"));
                frame.append(QStringLiteral("<td bgcolor=\"#CECF9C\" width=\"139\"><b><font face=\"Arial\" size=\"2\" "
                                            "color=\"#000000\">")
                    + frame.format(QStringLiteral("dddd"), a.Start) + QStringLiteral("</font></b></td>"));
                frame.append(QStringLiteral("<td bgcolor=\"#CECF9C\" width=\"551\"><b><font face=\"Arial\" size=\"1\" "
                                            "color=\"#000000\">")
                    + frame.format(QStringLiteral("ddddd"), a.Start) + QStringLiteral("</font></b></td>"));
                frame.append(QStringLiteral("</tr>"));
            }
            frame.append(QStringLiteral("<tr>"));
            if (a.AllDayEvent) {
                frame.append(QStringLiteral("<td width=\"139\"><font face=\"Arial\" size=\"2\" color=\"#000000\">All "
                                            "day event</font></td>"));
            } else {
                // The end shows only its hour and minutes, also past midnight.
                const TDateTime end = a.Start + a.Duration / 1440.0;
                frame.append(QStringLiteral("<td width=\"139\"><font face=\"Arial\" size=\"2\" color=\"#000000\">")
                    + a.StartTimeText.left(5) + QStringLiteral(" - ") + frame.format(QStringLiteral("hh:mm"), end)
                    + QStringLiteral("</font></td>"));
            }
            frame.append(QStringLiteral("<td width=\"551\"><font face=\"Arial\" size=\"2\" color=\"#000000\">")
                + a.Subject.toHtmlEscaped() + QStringLiteral("</font></td>"));
            frame.append(QStringLiteral("</tr>"));
            lastHeading = key;
        }
        frame.append(QStringLiteral("</table>"));
        frame.append(QStringLiteral("</div>"));
    }

    frame.appendFooter();
    frame.save(todayPageName(frame.linkPassword()));
    frame.finish();
}
