#pragma once

#include "formats/icalendar/CalendarEntry.h"

#include <libical/ical.h>
#include <optional>

// What an entry with RECURRENCE-ID says of its occurrence besides its start:
// read while its entry is parsed, applied once its series is known. Where it
// says nothing, the occurrence has the series' texts, class and all-day flag,
// and lasts as long as the series.
struct ICalendarChange {
    std::optional<QString> subject;
    std::optional<QString> location;
    std::optional<qint32> sensitivity;
    std::optional<bool> allDay;
    std::optional<qint64> durationSeconds; // DURATION, where it has no DTEND

    static ICalendarChange read(icalcomponent* event);

    // original, moved and end are local second numbers: the replaced occurrence,
    // the changed one's start and its DTEND when it has one.
    CalendarChange applied(
        const CalendarEntry& series, qint64 original, qint64 moved, std::optional<qint64> end, bool cancelled) const;
};
