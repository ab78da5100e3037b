#pragma once

#include "platform/ICalendarZones.h"

#include <QStringList>
#include <libical/ical.h>
#include <vector>

// The occurrence starts of one series: RRULE and RDATE minus EXDATE, as local
// second numbers, ascending, without repeats. libical's iterators run without end
// for a rule without end, and crawl candidate by candidate through rules that
// match nothing, so every rule is cut at a date: kWindowDays after the first start
// (fewer for rules by the minute or the second), and at kMaxOccurrences.
class ICalendarRecurrence {
public:
    static constexpr int kWindowDays = 400;
    static constexpr int kMinutelyWindowDays = 31;
    static constexpr int kSecondlyWindowDays = 1;
    static constexpr int kMaxOccurrences = 100000;

    // dtstart is the series' first start as written (already moved by dayShift);
    // dayShift moves RDATE, EXDATE and UNTIL the same way and turns BYDAY weekdays
    // with them. Broken rules and dates are passed over with a warning. A window
    // of reachDays days after the first start is used where it is longer than the
    // rule's own.
    static std::vector<qint64> expand(icalcomponent* event, const icaltimetype& dtstart, const ICalendarZone& zone,
        ICalendarZones& zones, int dayShift, QStringList* warnings, int reachDays = 0);
};
