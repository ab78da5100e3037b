#pragma once

#include "base/DateTime.h"
#include "base/text/FormatSettings.h"

#include <QString>
#include <optional>

// Reads a date back from exactly the text the short date format writes for it
// (see DateFormatter.h): the same fields, separators and literal text, nothing
// more. Empty when the text is not of that shape or names no real date, and for
// a format that carries a time or leaves out the day, month or year.
std::optional<TDateTime> readShortDate(const QString& text, const FormatSettings& settings);

// The year a two-digit year stands for: within fifty years of this year, as the
// regional date reading does.
int widenTwoDigitYear(int yy);
