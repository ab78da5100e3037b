#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

// Writes one day page per date of the range into the staging folder: the first
// as web password + "_calendar.htm", the later ones as web password + "_" +
// "yyyy-mm-dd" + ".htm". Returns true once all are saved; errors propagate,
// leaving the pages saved before them.
void WriteCalendarPages(const PageInputs& inputs, StatusSink& sink);

// The date of the last day page WriteCalendarPages writes for these inputs
// once there is any appointment (a page without any has no slots). The
// appointments themselves are not looked at: the collection asks this before
// it searches, so that the search reaches through the whole of that date.
// Slots that reach midnight (on which the writer fails) give the day before
// RangeEnd's date instead of an error.
TDateTime lastDayPageDate(const PageInputs& inputs);
