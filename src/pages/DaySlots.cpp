#include "pages/DaySlots.h"

#include <cmath>

namespace {

// Whole minutes of the time of day, the resolution slots have.
int minuteOfDay(TDateTime value)
{
    const TDateTime fraction = value - std::floor(value);
    return int(std::lround(fraction * kMinutesPerDay)) % int(kMinutesPerDay);
}

} // namespace

DaySlots::DaySlots(const PageInputs& in)
{
    const int from = minuteOfDay(in.fromTime);
    const int to = minuteOfDay(in.toTime);
    const int step = std::max(1, in.timeInterval);
    int minute = from;
    do {
        starts.push_back(minute * kOneMinute);
        minute += step;
    } while (minute <= to && minute < int(kMinutesPerDay));
    minute = std::min(minute, int(kMinutesPerDay));
    end = minute * kOneMinute;

    // The classic running value: without appointments it keeps From's time of day.
    const bool none = !in.appointments || in.appointments->Count() == 0;
    const TDateTime afterSlots = none ? from * kOneMinute : end;
    TDateTime date = dateOf(in.rangeStart);
    do {
        dates.push_back(date);
        date += 1;
    } while (date + afterSlots <= in.rangeEnd);
}
