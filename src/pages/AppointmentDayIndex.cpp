#include "pages/AppointmentDayIndex.h"

AppointmentDayIndex::AppointmentDayIndex(const TAppointmentList* list)
    : m_list(list), m_count(list ? list->Count() : 0)
{
    m_subjects.reserve(size_t(m_count));
    for (int i = 0; i < m_count; ++i) {
        const TAppointment* a = m_list->Item(i);
        m_byDay[qint64(dateOf(a->Start))].push_back(i);
        if (a->AllDayEvent)
            m_allDay[a->StartDateText].push_back(i);
        m_subjects.push_back(a->Subject.toHtmlEscaped());
    }
}

const std::vector<int>& AppointmentDayIndex::startingOn(qint64 day) const
{
    const auto it = m_byDay.constFind(day);
    return it == m_byDay.constEnd() ? m_none : *it;
}

const std::vector<int>& AppointmentDayIndex::allDayOn(const QString& dateText) const
{
    const auto it = m_allDay.constFind(dateText);
    return it == m_allDay.constEnd() ? m_none : *it;
}
