#pragma once

#include "platform/CalendarEntry.h"
#include "platform/ICalendarZones.h"

#include <libical/ical.h>

// What an entry with RECURRENCE-ID makes of one occurrence of its series: its
// own subject, location, class, all-day flag and end where it has them, the
// series' otherwise; without an end of its own it lasts as long as the series.
class ICalendarChange {
public:
    // original and moved are the local second numbers of the replaced
    // occurrence and of the changed one's start; dayShift moves its end too.
    static CalendarChange read(icalcomponent* event, const CalendarEntry& series, const ICalendarZone& seriesZone,
        ICalendarZones& zones, int dayShift, qint64 original, qint64 moved, bool cancelled);
};
