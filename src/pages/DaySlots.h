#pragma once

#include "pages/PageInputs.h"

#include <vector>

// The time slots of the modern day pages and the dates that get a day page.
// The dates are those the classic writer gives for the same inputs, so that a
// change of style keeps every file name and link; the slots end at midnight at
// the latest, where the classic writer stops with an error.
struct DaySlots {
    explicit DaySlots(const PageInputs& in);

    // Slot starts as times of day, ascending; each slot ends where the next
    // begins, the last at `end`.
    std::vector<TDateTime> starts;
    TDateTime end = 0;
    // The page dates, in order; the first is saved under the calendar's name.
    std::vector<TDateTime> dates;
};
