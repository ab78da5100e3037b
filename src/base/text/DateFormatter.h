#pragma once

#include "base/DateTime.h"
#include "base/text/FormatSettings.h"

#include <QString>

// Formats a date-time with the letters of the classic Pascal date formatter,
// case-insensitive:
//   d dd ddd dddd      day, two-digit day, short and long weekday name
//   ddddd dddddd       the short and the long date format
//   m mm mmm mmmm      month, two-digit month, short and long month name;
//                      m and mm straight after h or hh mean minutes
//   yy yyyy            two- and four-digit year (three or more letters: four digits)
//   h hh n nn s ss     hour, minute, second (two letters: leading zero)
//   z zzz              milliseconds
//   t tt               the short and the long time format
//   am/pm a/p ampm     12-hour clock markers
//   c                  short date, a blank, long time (the time left out at midnight)
//   /  :               the regional date and time separators
//   "text" 'text'      passed through as it stands
QString formatDateTime(const QString& format, TDateTime value, const FormatSettings& settings);
QString formatDateTime(const QString& format, TDateTime value);

// Short date, a blank, long time; the time is left out when it is exactly midnight.
QString dateTimeToString(TDateTime value, const FormatSettings& settings);
QString dateTimeToString(TDateTime value);
