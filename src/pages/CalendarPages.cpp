#include "pages/CalendarPages.h"

#include "base/Error.h"
#include "pages/AppointmentDayIndex.h"
#include "pages/DateHelpers.h"
#include "pages/PageFrame.h"
#include "pages/PageNames.h"

namespace {

const QString kDayCell = QStringLiteral("dddd ddddd");

// Milliseconds since midnight, the resolution the time pickers have.
int msecOfDay(TDateTime value)
{
    // 08:30 gives 30600000. Whole milliseconds let the slot loop compare times without the
    // rounding errors of day fractions.
    const TimeParts t = decodeTime(value);
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.msec;
}

// Encoding the decoded parts again removes the date, so the result can be added to any page's
// date.
TDateTime timeOfDay(TDateTime value)
{
    const TimeParts t = decodeTime(value);
    return encodeTime(t.hour, t.minute, t.second, t.msec);
}

// Walks the slots of a date from the first time on, in steps of the interval,
// while a slot starts no later than the last time; returns the running value
// the walk leaves behind.
template <typename EachSlot> TDateTime walkSlots(TDateTime date, const PageInputs& in, EachSlot eachSlot)
{
    const int toMsec = msecOfDay(in.toTime);
    TDateTime running = date + timeOfDay(in.fromTime);
    do {
        const TDateTime start = running;
        const TDateTime end = AddTimeOfDay(0, quint16(in.timeInterval), 0, start);
        eachSlot(start, end);
        running = end;
    } while (msecOfDay(running) <= toMsec);
    return running;
}

class DayPageWriter {
public:
    DayPageWriter(const PageInputs& in, StatusSink& sink)
        : m_in(in)
        , m_frame(in, sink)
        , m_index(in.appointments)
        , m_fromTime(timeOfDay(in.fromTime))
    {
    }

    void run()
    {
        TDateTime running = m_in.rangeStart;
        int page = 0;
        do {
            running = writePage(dateOf(running), page++);
        } while (running <= m_in.rangeEnd);
        m_frame.finish();
    }

private:
    // Writes and saves the page of the date; returns the running value for the
    // next one (the slot section's end plus one day).
    TDateTime writePage(TDateTime date, int page)
    {
        const bool first = page == 0;
        m_frame.beginPage(QStringLiteral("Generating Daily HTML Page : ") + isoDateText(date) + QStringLiteral(".htm"));

        // The slots come first: where they end decides whether a next page follows.
        QStringList slotRows;
        const TDateTime afterSlots = appendSlots(date, slotRows);
        // This value keeps the time of day at which the slots ended, so the time in rangeEnd
        // counts too: slots ending at 18:00 on the 4th give 18:00 on the 5th, and a page for the
        // 5th follows only if rangeEnd is no earlier than that.
        const TDateTime next = afterSlots + 1;
        // The same test as the loop in run(); the two must stay alike, or a page would link to one
        // that is not written.
        const bool another = next <= m_in.rangeEnd;

        m_frame.appendHead(PageFrame::Kind::Day);
        m_frame.appendDayHeader(date);
        appendNavigation(date, page, another);
        appendAllDayBand(date);
        m_frame.append(QStringLiteral("<div align=\"left\">"));
        m_frame.append(QStringLiteral("<table border=\"0\" cellspacing=\"1\" width=\"700\" height=\"6\" "
                                      "bordercolor=\"#808000\">"));
        for (const QString& row : slotRows)
            m_frame.append(row);
        m_frame.append(QStringLiteral("</table>"));
        m_frame.append(QStringLiteral("</div>"));
        m_frame.appendFooter();
        // The first page takes the calendar name whatever its date, so links back to it must use
        // that name as well.
        m_frame.save(first ? calendarPageName(m_frame.linkPassword()) : dayPageName(m_frame.linkPassword(), date));
        return next;
    }

    // The previous link's "</a>" is written on the first page too, and the next
    // link is never closed; on the last page the second cell stays open.
    void appendNavigation(TDateTime date, int page, bool another)
    {
        const QString& pw = m_frame.linkPassword();
        QString previous;
        if (page > 0) {
            // Pages are whole days apart because the slots end on the date they began, so the
            // neighbour is simply a day away.
            const TDateTime prev = date - 1;
            // Page 1 follows the first page, which was saved under the calendar name and not under
            // its date.
            const QString target = page == 1 ? calendarPageName(pw) : dayPageName(pw, prev);
            previous = QStringLiteral("<a href=\"") + target + QStringLiteral("\">&lt;&lt;&lt;&lt; ")
                + m_frame.format(kDayCell, prev);
        }
        m_frame.append(QStringLiteral("<div align=\"left\">"));
        m_frame.append(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"700\">"));
        m_frame.append(QStringLiteral("<tr>"));
        m_frame.append(QStringLiteral("<td><font face=\"Arial\" color=\"#FF0000\" size=\"3\"><b>") + previous
            + QStringLiteral("</a></b></font></td>"));
        m_frame.append(QStringLiteral("<td>"));
        if (another) {
            const TDateTime nextDate = date + 1;
            m_frame.append(QStringLiteral("<p align=\"right\"><b><font face=\"Arial\" color=\"#FF0000\" size=\"3\"><a "
                                          "href=\"")
                + dayPageName(pw, nextDate) + QStringLiteral("\">") + m_frame.format(kDayCell, nextDate)
                + QStringLiteral(" &gt;&gt;&gt;&gt;</font></b></td>"));
        }
        m_frame.append(QStringLiteral("</tr>"));
        m_frame.append(QStringLiteral("</table>"));
        m_frame.append(QStringLiteral("</div>"));
    }

    void appendAllDayBand(TDateTime date)
    {
        // The lookup is by text, so isoDateText must write the date just as StartDateText holds
        // it.
        const std::vector<int>& allDay = m_index.allDayOn(isoDateText(date));
        QStringList subjects;
        for (int i : allDay)
            subjects.append(m_index.escapedSubject(i));
        // A day without all-day events keeps the band's height with a no-break space.
        const QString band = allDay.empty() ? QString(QChar(0xA0)) : subjects.join(QStringLiteral(" | "));
        m_frame.append(QStringLiteral("<div align=\"left\">"));
        m_frame.append(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"700\">"));
        m_frame.append(QStringLiteral("<tr>"));
        m_frame.append(QStringLiteral("<td bgcolor=\"#808080\">"));
        m_frame.append(QStringLiteral("</tr>"));
        m_frame.append(QStringLiteral("<tr>"));
        m_frame.append(QStringLiteral("<td bgcolor=\"#C0C0C0\">"));
        m_frame.append(QStringLiteral("<p align=\"center\"><b><font face=\"Arial\" size=\"2\" color=\"#808080\">"));
        m_frame.append(band);
        m_frame.append(QStringLiteral("</font></b></td>"));
        m_frame.append(QStringLiteral("</tr>"));
        m_frame.append(QStringLiteral("</table>"));
        m_frame.append(QStringLiteral("</div>"));
    }

    // The slot rows of the date; returns the running value they leave behind.
    TDateTime appendSlots(TDateTime date, QStringList& rows)
    {
        if (m_index.isEmpty())
            return date + m_fromTime;
        return walkSlots(date, m_in, [&](TDateTime start, TDateTime end) {
            const QString text = m_index.slotText(start, end, m_in.format);
            rows.append(QStringLiteral("<tr>"));
            rows.append(QStringLiteral("<td bgcolor=\"#C0C0C0\" color=\"#000000\" width=\"91\" height=\"1\"><p "
                                       "align=\"center\"><b><font size=\"2\" face=\"Arial\" color=\"#000000\">")
                + m_frame.format(QStringLiteral("t"), start) + QStringLiteral("</font></b></td>"));
            if (!text.isEmpty())
                rows.append(
                    QStringLiteral("<td bgcolor=\"#FFFFCE\" width=\"559\" height=\"1\"><p align=\"left\"><b><font "
                                   "size=\"2\" face=\"Arial\" color=\"#000000\">")
                    + text + QStringLiteral("</font></b></p>"));
            else
                rows.append(
                    QStringLiteral("<td bgcolor=\"#CECF9C\" width=\"559\" height=\"1\"><p align=\"left\"><b><font "
                                   "size=\"2\" face=\"Arial\" color=\"#000000\"></font></b></p>"));
            rows.append(QStringLiteral("</td>"));
            rows.append(QStringLiteral("</tr>"));
        });
    }

    const PageInputs& m_in;
    PageFrame m_frame;
    AppointmentDayIndex m_index;
    TDateTime m_fromTime;
};

} // namespace

void WriteCalendarPages(const PageInputs& inputs, StatusSink& sink)
{
    DayPageWriter(inputs, sink).run();
}

TDateTime lastDayPageDate(const PageInputs& inputs)
{
    // As DayPageWriter::run goes from page to page, each page with its slots.
    TDateTime running = inputs.rangeStart;
    TDateTime date = 0;
    try {
        do {
            date = dateOf(running);
            running = walkSlots(date, inputs, [](TDateTime, TDateTime) {}) + 1;
        } while (running <= inputs.rangeEnd);
    } catch (const Error&) {
        // Slots that reach midnight fail the writer on its first page, after the
        // collection: the search then ends where it always did.
        return dateOf(inputs.rangeEnd) - 1;
    }
    return date;
}
