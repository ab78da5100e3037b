#pragma once

#include "outlook/RecordLists.h"

#include <QHash>
#include <QString>
#include <vector>

// The list positions of the appointments of each date, in list order, built
// once per call so that a slot looks only at the entries of its own date
// instead of the whole list. Subjects are escaped once here as well.
class AppointmentDayIndex {
public:
    explicit AppointmentDayIndex(const TAppointmentList* list);

    const TAppointmentList* list() const { return m_list; }
    bool isEmpty() const { return m_count == 0; }
    // Entries whose Start lies on the date (whole days of the value).
    const std::vector<int>& startingOn(qint64 day) const;
    // All-day entries whose StartDateText is the given "yyyy-mm-dd" text.
    const std::vector<int>& allDayOn(const QString& dateText) const;
    const QString& escapedSubject(int position) const { return m_subjects[size_t(position)]; }

private:
    const TAppointmentList* m_list;
    int m_count = 0;
    QHash<qint64, std::vector<int>> m_byDay;
    QHash<QString, std::vector<int>> m_allDay;
    std::vector<QString> m_subjects;
    std::vector<int> m_none;
};
