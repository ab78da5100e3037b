#pragma once

#include "base/DateTime.h"

#include <QString>

// Date and time helpers of the page writers.

// The value's time of day advanced by the given amounts, on the same date.
// Seconds carry into minutes and minutes into hours; an hour of 24 or more
// throws Error("Invalid argument to time encode") rather than wrapping.
TDateTime AddTimeOfDay(quint16 hours, quint16 minutes, quint16 seconds, TDateTime value);

// Equality to 15 significant digits: a slot start and an entry start built from
// the same time of day compare equal although their last bits may differ.
bool SameFloatText(TDateTime a, TDateTime b);

// ISO 8601 week-numbering year and week of the value's date, as in 2000W05.
QString WeekLabel(TDateTime value);
