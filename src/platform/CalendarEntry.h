#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <vector>

// One changed occurrence of a series (an entry with RECURRENCE-ID): the start
// it replaces and what stands there now, every date-time on the local clock.
struct CalendarChange {
    qint64 original = 0; // local second number of the occurrence it replaces
    bool cancelled = false;
    QString subject;
    QString location;
    TDateTime start = 0;
    TDateTime end = 0;
    bool allDay = false;
    qint32 sensitivity = 0;
};

// One calendar entry of a calendar file as the automation interface serves it:
// every date-time already on the local clock.
struct CalendarEntry {
    QString subject;
    QString location;
    TDateTime start = 0;
    TDateTime end = 0;
    bool allDay = false;
    qint32 sensitivity = 0; // 0 normal, 2 private, 3 confidential
    bool recurring = false;
    // Local second numbers (seconds since 30 December 1899 on the local clock) of
    // the series' occurrence starts, ascending and without repeats; empty for a
    // single entry.
    std::vector<qint64> occurrences;
    // The series' changed occurrences, in file order; their starts are already
    // in (or, cancelled, out of) the occurrences above.
    std::vector<CalendarChange> changes;
};

// The local second number of a date-time value, rounded to the nearest second.
qint64 localSecondOf(TDateTime value);
