#pragma once

#include "base/text/FormatSettings.h"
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

    bool isEmpty() const { return m_count == 0; }
    // All-day entries whose StartDateText is the given "yyyy-mm-dd" text.
    const std::vector<int>& allDayOn(const QString& dateText) const;
    const QString& escapedSubject(int position) const { return m_subjects[size_t(position)]; }

    // The text of the slot [start, end) of start's date, escaped: the last entry
    // of the slot in list order wins, its subject alone when it starts with the
    // slot, else its "t" time, " | " and the subject; entries listed together
    // with the same start date, hour and minute show as one group, latest first,
    // each subject followed by " || ". Empty when no entry starts in the slot.
    QString slotText(TDateTime start, TDateTime end, const FormatSettings& format) const;

private:
    const std::vector<int>& startingOn(qint64 day) const;

    const TAppointmentList* m_list;
    int m_count = 0;
    QHash<qint64, std::vector<int>> m_byDay;
    QHash<QString, std::vector<int>> m_allDay;
    std::vector<QString> m_subjects;
    std::vector<int> m_none;
};
