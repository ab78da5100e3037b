#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

// The modern contacts page, under the classic name: one card per contact,
// sorted by company and then by name (a contact without company after the
// others), with its telephone numbers, e-mail addresses and postal addresses
// as a list of terms. Returns true once saved; errors propagate.
void WriteModernContactsPage(const PageInputs& inputs, StatusSink& sink);
