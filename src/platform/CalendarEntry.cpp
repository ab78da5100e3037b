#include "platform/CalendarEntry.h"

#include <cmath>

qint64 localSecondOf(TDateTime value)
{
    return std::llround(value * kSecondsPerDay);
}
