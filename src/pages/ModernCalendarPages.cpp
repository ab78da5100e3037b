#include "pages/ModernCalendarPages.h"

#include "pages/DateHelpers.h"
#include "pages/DaySlots.h"
#include "pages/ModernPageFrame.h"
#include "pages/PageNames.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What one cell of the slot table holds, in the order written.
struct CellLines {
    QString taken; // "busy until" marks of entries begun in an earlier slot
    QString entries; // entries that begin here
    bool isEmpty() const { return taken.isEmpty() && entries.isEmpty(); }
};

class ModernDayPages {
public:
    ModernDayPages(const PageInputs& in, StatusSink& sink)
        : m_in(in)
        , m_frame(in, sink)
        , m_slots(in)
    {
        const TAppointmentList* list = in.appointments;
        const int count = list ? list->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const TAppointment* a = list->Item(i);
            const qint64 day = qint64(dateOf(a->Start));
            if (a->AllDayEvent)
                m_allDay[day].push_back(a);
            else
                m_timed[day].push_back(a);
        }
        for (std::size_t i = 0; i < m_slots.dates.size(); ++i)
            m_pageOf.insert(qint64(m_slots.dates[i]), int(i));
    }

    void run()
    {
        for (std::size_t i = 0; i < m_slots.dates.size(); ++i)
            writePage(int(i));
        m_frame.finish();
    }

private:
    QString pageName(int page) const
    {
        const QString& pw = m_frame.linkPassword();
        return page == 0 ? calendarPageName(pw) : dayPageName(pw, m_slots.dates[std::size_t(page)]);
    }

    void writePage(int page)
    {
        const TDateTime date = m_slots.dates[std::size_t(page)];
        const QString day = m_frame.dayText(date);
        m_frame.beginPage(QStringLiteral("Generating Daily HTML Page : ") + isoDateText(date) + QStringLiteral(".htm"));
        m_frame.appendHead(ModernPageFrame::Kind::Day,
            day + QStringLiteral(" \u2013 Vellora Calendar (") + m_frame.displayName() + QStringLiteral(")"),
            pageName(page));
        m_frame.append(QStringLiteral("<h1>") + day + QStringLiteral(" <span class=\"week\">") + WeekLabel(date)
            + QStringLiteral("</span></h1>"));
        appendDayLinks(page);
        appendWeek(date, page);
        appendAllDay(date);
        appendSlots(date, day);
        m_frame.appendFooter(true);
        m_frame.save(pageName(page));
    }

    void appendDayLinks(int page)
    {
        const int last = int(m_slots.dates.size()) - 1;
        if (last == 0)
            return;
        m_frame.append(QStringLiteral("<nav class=\"days\" aria-label=\"Previous and next day\">"));
        m_frame.append(QStringLiteral("<ul>"));
        if (page > 0)
            m_frame.append(QStringLiteral("<li class=\"previous\"><a href=\"") + pageName(page - 1)
                + QStringLiteral("\" rel=\"prev\">") + m_frame.dayText(m_slots.dates[std::size_t(page - 1)])
                + QStringLiteral("</a></li>"));
        if (page < last)
            m_frame.append(QStringLiteral("<li class=\"next\"><a href=\"") + pageName(page + 1)
                + QStringLiteral("\" rel=\"next\">") + m_frame.dayText(m_slots.dates[std::size_t(page) + 1])
                + QStringLiteral("</a></li>"));
        m_frame.append(QStringLiteral("</ul>"));
        m_frame.append(QStringLiteral("</nav>"));
    }

    // The seven dates of the page's week from the region's first weekday; the
    // published ones are links.
    void appendWeek(TDateTime date, int page)
    {
        // dayOfWeek: 1 Sunday ... 7 Saturday; Qt::DayOfWeek: 1 Monday ... 7 Sunday.
        const int weekday = dayOfWeek(date) == 1 ? 7 : dayOfWeek(date) - 1;
        const int back = (weekday - int(m_in.firstDayOfWeek) + 7) % 7;
        const TDateTime first = date - back;
        m_frame.append(QStringLiteral("<nav class=\"week\" aria-label=\"Week of ") + m_frame.dayText(first)
            + QStringLiteral("\">"));
        m_frame.append(QStringLiteral("<ol>"));
        for (int k = 0; k < 7; ++k) {
            const TDateTime d = first + k;
            const QString label = m_frame.format(QStringLiteral("ddd d"), d);
            const auto found = m_pageOf.constFind(qint64(d));
            if (found == m_pageOf.constEnd())
                m_frame.append(QStringLiteral("<li><span>") + label + QStringLiteral("</span></li>"));
            else
                m_frame.append(QStringLiteral("<li><a href=\"") + pageName(*found) + QStringLiteral("\"")
                    + (*found == page ? QStringLiteral(" aria-current=\"page\"") : QString()) + QStringLiteral(">")
                    + label + QStringLiteral("</a></li>"));
        }
        m_frame.append(QStringLiteral("</ol>"));
        m_frame.append(QStringLiteral("</nav>"));
    }

    void appendAllDay(TDateTime date)
    {
        const auto found = m_allDay.constFind(qint64(date));
        if (found == m_allDay.constEnd())
            return;
        m_frame.append(QStringLiteral("<h2>All day</h2>"));
        m_frame.append(QStringLiteral("<ul class=\"allday\">"));
        for (const TAppointment* a : *found)
            m_frame.append(
                QStringLiteral("<li>") + a->Subject.toHtmlEscaped() + locationText(*a) + QStringLiteral("</li>"));
        m_frame.append(QStringLiteral("</ul>"));
    }

    static QString locationText(const TAppointment& a)
    {
        return a.Location.isEmpty()
            ? QString()
            : QStringLiteral(" <span class=\"location\">") + a.Location.toHtmlEscaped() + QStringLiteral("</span>");
    }

    QString entryText(const TAppointment& a, const QString& day, TDateTime end) const
    {
        QString when = m_frame.time(a.Start);
        if (end > a.Start)
            when += QChar(0x2013) + m_frame.time(end);
        return QStringLiteral("<div class=\"entry\"><span class=\"when\" data-start=\"") + m_frame.wallTime(a.Start)
            + QStringLiteral("\" data-end=\"") + m_frame.wallTime(end) + QStringLiteral("\"><span class=\"vh\">") + day
            + QStringLiteral(", </span>") + when + QStringLiteral("</span> <span class=\"subject\">")
            + a.Subject.toHtmlEscaped() + QStringLiteral("</span>") + locationText(a) + QStringLiteral("</div>");
    }

    void appendSlots(TDateTime date, const QString& day)
    {
        // Whole seconds from the page's midnight: sums of fractions of a day
        // would make an entry ending at a slot's start seem to reach into it.
        const auto secondOf = [date](TDateTime t) { return qint64(std::llround((t - date) * kSecondsPerDay)); };
        const std::vector<TDateTime>& starts = m_slots.starts;
        const std::size_t n = starts.size();
        std::vector<qint64> slotStart(n + 1);
        for (std::size_t k = 0; k < n; ++k)
            slotStart[k] = secondOf(date + starts[k]);
        slotStart[n] = secondOf(date + m_slots.end);
        std::vector<CellLines> cells(n);
        CellLines earlier, later;
        const auto found = m_timed.constFind(qint64(date));
        if (found != m_timed.constEnd()) {
            for (const TAppointment* a : *found) {
                const TDateTime endTime = a->Start + std::max(0, a->Duration) * kOneMinute;
                const qint64 begin = secondOf(a->Start);
                const qint64 end = begin + qint64(std::max(0, a->Duration)) * 60;
                const QString text = entryText(*a, day, endTime);
                // The slot it begins in: the last whose start is not after it.
                std::size_t home = n;
                if (begin < slotStart[0])
                    earlier.entries += text;
                else if (begin >= slotStart[n])
                    later.entries += text;
                else {
                    home = std::size_t(
                               std::upper_bound(slotStart.begin(), slotStart.end() - 1, begin) - slotStart.begin())
                        - 1;
                    cells[home].entries += text;
                }
                // Every later slot it reaches into is taken.
                QString taken;
                for (std::size_t k = 0; k < n; ++k) {
                    if (slotStart[k] > begin && slotStart[k] < end) {
                        if (taken.isEmpty())
                            taken = QStringLiteral("<div class=\"taken\">busy until ") + m_frame.time(endTime)
                                + QStringLiteral("</div>");
                        cells[k].taken += taken;
                    }
                }
            }
        }
        m_frame.append(QStringLiteral("<table class=\"slots\">"));
        m_frame.append(QStringLiteral("<caption>Entries of ") + day + QStringLiteral("</caption>"));
        m_frame.append(QStringLiteral("<thead>"));
        m_frame.append(QStringLiteral("<tr><th scope=\"col\">Time</th><th scope=\"col\">Entries</th></tr>"));
        m_frame.append(QStringLiteral("</thead>"));
        m_frame.append(QStringLiteral("<tbody>"));
        if (!earlier.isEmpty())
            appendRow(QStringLiteral(" class=\"outside\""), QStringLiteral("Earlier"), earlier);
        for (std::size_t k = 0; k < n; ++k)
            appendRow(QString(), m_frame.time(date + starts[k]), cells[k]);
        if (!later.isEmpty())
            appendRow(QStringLiteral(" class=\"outside\""), QStringLiteral("Later"), later);
        m_frame.append(QStringLiteral("</tbody>"));
        m_frame.append(QStringLiteral("</table>"));
    }

    void appendRow(const QString& rowClass, const QString& heading, const CellLines& cell)
    {
        m_frame.append(QStringLiteral("<tr") + rowClass + QStringLiteral("><th scope=\"row\">") + heading
            + QStringLiteral("</th><td>") + cell.taken + cell.entries + QStringLiteral("</td></tr>"));
    }

    const PageInputs& m_in;
    ModernPageFrame m_frame;
    DaySlots m_slots;
    QHash<qint64, std::vector<const TAppointment*>> m_timed;
    QHash<qint64, std::vector<const TAppointment*>> m_allDay;
    QHash<qint64, int> m_pageOf;
};

} // namespace

void WriteModernCalendarPages(const PageInputs& inputs, StatusSink& sink)
{
    ModernDayPages(inputs, sink).run();
}
