#pragma once

#include "formats/icalendar/CalendarEntry.h"

#include <memory>
#include <optional>
#include <vector>

// What an occurrence search asks of the occurrences: a start no later than
// lastStart and, where given, no earlier than firstStart and an end no earlier
// than firstEnd (an entry still running at that moment).
struct OccurrenceBounds {
    TDateTime lastStart = 0;
    std::optional<TDateTime> firstStart;
    std::optional<TDateTime> firstEnd;
};

// Every occurrence of a calendar's entries within the bounds, one entry each,
// by start; equal starts keep the order of the entries in the file. An
// occurrence of a series carries its own start and end and the series' texts,
// a changed one its own, and stays marked recurring; cancelled and excluded
// ones are absent. A single entry is itself.
class OutlookOccurrences {
public:
    static std::vector<CalendarEntry> between(
        const std::vector<std::shared_ptr<const CalendarEntry>>& entries, const OccurrenceBounds& bounds);
};
