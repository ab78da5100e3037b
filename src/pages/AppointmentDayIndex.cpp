/*
 * Sorts the appointments' list positions by start date and by all-day date text once, in the
 * constructor, and answers the lookups for pages and slots from that. The list is not copied:
 * slotText goes back to it by position, so it must outlive the index and stay unchanged.
 */
#include "pages/AppointmentDayIndex.h"

#include "base/text/DateFormatter.h"
#include "pages/DateHelpers.h"

AppointmentDayIndex::AppointmentDayIndex(const TAppointmentList* list)
    : m_list(list)
    , m_count(list ? list->Count() : 0)
{
    m_subjects.reserve(size_t(m_count));
    for (int i = 0; i < m_count; ++i) {
        const TAppointment* a = m_list->Item(i);
        // All-day entries are filed here too, so slotText can show one whose start lies in the
        // slot as well as the all-day lookup finding it.
        m_byDay[qint64(dateOf(a->Start))].push_back(i);
        if (a->AllDayEvent)
            m_allDay[a->StartDateText].push_back(i);
        m_subjects.push_back(a->Subject.toHtmlEscaped());
    }
}

const std::vector<int>& AppointmentDayIndex::startingOn(qint64 day) const
{
    // constFind adds nothing for a missing date; the shared empty vector is returned by reference
    // instead, valid as long as the index.
    const auto it = m_byDay.constFind(day);
    return it == m_byDay.constEnd() ? m_none : *it;
}

const std::vector<int>& AppointmentDayIndex::allDayOn(const QString& dateText) const
{
    const auto it = m_allDay.constFind(dateText);
    return it == m_allDay.constEnd() ? m_none : *it;
}

namespace {

// Seconds are ignored: time texts "09:30:15" and "09:30:40" both give "09:30".
bool sameMinute(const TAppointment& a, const TAppointment& b)
{
    return a.StartDateText == b.StartDateText
        && QStringView(a.StartTimeText).left(5) == QStringView(b.StartTimeText).left(5);
}

} // namespace

QString AppointmentDayIndex::slotText(TDateTime start, TDateTime end, const FormatSettings& format) const
{
    // Entries of other dates never take part, so only this date's are walked;
    // list positions keep the walk's order and its skips exactly.
    const std::vector<int>& entries = startingOn(qint64(dateOf(start)));
    QString text;
    size_t k = 0;
    while (k < entries.size()) {
        const int i = entries[k];
        const TAppointment* a = m_list->Item(i);
        // The end is exclusive: with slots of 30 minutes from 9:00, an entry at 9:30 belongs to
        // the second slot only.
        if (a->Start < start || !(a->Start < end)) {
            ++k;
            continue;
        }
        if (SameFloatText(a->Start, start))
            text = m_subjects[size_t(i)];
        else
            text
                = formatDateTime(QStringLiteral("t"), a->Start, format) + QStringLiteral(" | ") + m_subjects[size_t(i)];
        // Looks at the next position of the whole list, not of this date's entries. The null tests
        // here and in the loop rely on Item giving null past the last position.
        const TAppointment* following = m_list->Item(i + 1);
        if (following && sameMinute(*a, *following)) {
            QString group;
            int j = i;
            // Each subject goes in front: A, B and C at positions 4, 5 and 6 give "C || B || A ||
            // ", and j ends at 7.
            for (const TAppointment* g = a; g && sameMinute(*a, *g); g = m_list->Item(++j))
                group = m_subjects[size_t(j)] + QStringLiteral(" || ") + group;
            text = group;
            // Skips the positions already in the group, here those below 7. Otherwise the walk
            // would come to B and C again and overwrite the text, losing A.
            while (k < entries.size() && entries[k] < j)
                ++k; // on with the first entry after the group
        } else {
            ++k;
        }
    }
    return text;
}
