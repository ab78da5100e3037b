/*
 * Serves a series' occurrence starts by reference and turns day values into whole seconds.
 */
#include "formats/icalendar/CalendarEntry.h"

#include <cmath>

const std::vector<qint64>& CalendarEntry::occurrences() const
{
    static const std::vector<qint64> none;
    return series ? series->all() : none;
}

qint64 localSecondOf(TDateTime value)
{
    return std::llround(value * kSecondsPerDay);
}
