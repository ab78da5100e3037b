#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

// Writes web password + "_contacts.htm": one small table per contact, in list
// order. Returns true once saved; errors propagate.
void WriteContactsPage(const PageInputs& inputs, StatusSink& sink);
