#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

// The modern today page, under the classic name: the agenda of the range as
// one table per date, captioned with its weekday and date, each entry with its
// start, end, subject and location; the calendar feed's link when it is
// published. Returns true once saved; errors propagate.
void WriteModernTodayPage(const PageInputs& inputs, StatusSink& sink);
