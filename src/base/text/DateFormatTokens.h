#pragma once

#include <QString>
#include <vector>

// One piece of a date-format text (the letters DateFormatter.h lists), as both
// the formatter and the reading-back of short dates see it.
struct DateFormatToken {
    enum class Kind {
        Literal, // text passed through: quoted, or a character that is no letter of ours
        DateSeparator, // "/"
        TimeSeparator, // ":"
        Day, // d dd ddd dddd; 5 letters the short, 6 or more the long date format
        Month, // m mm mmm mmmm
        Year, // yy yyyy
        Hour, // h hh
        Minute, // n nn, and m mm straight after an hour
        Second, // s ss
        Millisecond, // z zzz
        TimeFormat, // t (short), tt or more (long)
        DateTime, // c
        AmPm, // am/pm, a/p or ampm as the text says; a lone "a" is written as it stands
    };
    Kind kind = Kind::Literal;
    qsizetype length = 0; // letters in the run
    QString text {}; // a literal's text, or the marker's letters as written
    bool twelveHour = false; // an hour followed by an am/pm marker
};

std::vector<DateFormatToken> tokenizeDateFormat(const QString& format);
