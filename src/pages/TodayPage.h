#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

// Writes web password + "_today.htm": every appointment of the range in list
// order under a heading row per date. Returns true once saved; errors propagate.
void WriteTodayPage(const PageInputs& inputs, StatusSink& sink);
