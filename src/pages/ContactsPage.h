#pragma once

#include "pages/PageInputs.h"
#include "platform/StatusSink.h"

// Writes web password + "_contacts.htm": one small table per contact, in list
// order. Returns true once saved; errors propagate.
void WriteContactsPage(const PageInputs& inputs, StatusSink& sink);
