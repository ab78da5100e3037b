#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

// The modern day pages, under the same names as the classic ones: a real table
// of the time slots with a caption and header cells, where an entry covers
// every slot it spans (its time and subject in the first, the others marked as
// taken), entries at the same time listed one under the other, entries before
// the first slot or after the last in rows of their own, the all-day entries
// above the slots and a row linking the week's seven dates. Returns true once
// all are saved; errors propagate.
void WriteModernCalendarPages(const PageInputs& inputs, StatusSink& sink);
