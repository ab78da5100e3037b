#pragma once

#include "platform/CalendarEntry.h"

#include <memory>
#include <vector>

// Every occurrence of a calendar's entries whose start lies between two
// date-times (both included), one entry each, by start; equal starts keep the
// order of the entries in the file. An occurrence of a series carries its own
// start and end and the series' texts, a changed one its own, and stays marked
// recurring; cancelled and excluded ones are absent. A single entry is itself.
class OutlookOccurrences {
public:
    static std::vector<CalendarEntry> between(
        const std::vector<std::shared_ptr<const CalendarEntry>>& entries, TDateTime from, TDateTime to);
};
