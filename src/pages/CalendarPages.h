#pragma once

#include "pages/PageInputs.h"
#include "platform/StatusSink.h"

// Writes one day page per date of the range into the staging folder: the first
// as web password + "_calendar.htm", the later ones as web password + "_" +
// "yyyy-mm-dd" + ".htm". Returns true once all are saved; errors propagate,
// leaving the pages saved before them.
bool WriteCalendarPages(const PageInputs& inputs, StatusSink& sink);
