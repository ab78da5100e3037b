#pragma once

#include "platform/DateTime.h"

#include <QString>

// Small stateless helpers shared by the page writers, the settings window, the
// collection and the upload.

// The value's time of day advanced by the given amounts, on the same date.
// Seconds carry into minutes and minutes into hours; an hour of 24 or more
// throws Error("Invalid argument to time encode") rather than wrapping.
TDateTime AddTimeOfDay(quint16 hours, quint16 minutes, quint16 seconds, TDateTime value);

// Equality to 15 significant digits: a slot start and an entry start built from
// the same time of day compare equal although their last bits may differ.
bool SameFloatText(TDateTime a, TDateTime b);

// ISO 8601 week-numbering year and week of the value's date, as in 2000W05.
QString WeekLabel(TDateTime value);

// Remote folder paths: "/" appended unless the text is empty or ends in one.
QString EnsureTrailingSlash(const QString& text);

// Local folder paths: the platform's separator ("/" here) appended unless the
// text is empty or ends in one.
QString AddTrailingBackslash(const QString& text);

// Decimal text, a minus sign for negative values, no padding.
QString IntText(qint64 value);

// The number the text holds (blanks around it ignored, an optional sign, hex
// with "$" or "0x" before or "H" after). There is no error signal: a text that
// is not a number gives the 1-based position of the first character that could
// not be read (1 for an empty text), and a text of more than 255 characters 256.
qint32 TextToInt(const QString& text);
