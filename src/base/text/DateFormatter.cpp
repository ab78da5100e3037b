/*
 * Writes a date and time by a format text: the value is split into its parts once, and each token
 * from tokenizeDateFormat() adds its piece. Names, separators and the standard formats come from
 * the settings. A token that stands for a whole format is expanded by a nested run, or through
 * dateTimeToString(), which in turn calls formatDateTime().
 */
#include "base/text/DateFormatter.h"

#include "base/text/DateFormatTokens.h"

namespace {

QString twoDigits(int n)
{
    // Pads but does not cut: 7 gives "07".
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Holds the settings by reference, so it must not outlive them; formatDateTime() uses it within a
// single expression.
class Formatter {
public:
    Formatter(TDateTime value, const FormatSettings& s)
        : m_value(value)
        , m_s(s)
        , m_date(decodeDate(value))
        , m_time(decodeTime(value))
    {
    }

    // depth counts how many formats were opened to get here and is 0 for the caller's own format.
    QString run(const QString& format, int depth)
    {
        QString out;
        for (const DateFormatToken& token : tokenizeDateFormat(format))
            out += text(token, depth);
        return out;
    }

private:
    QString text(const DateFormatToken& token, int depth)
    {
        using Kind = DateFormatToken::Kind;
        const qsizetype len = token.length;
        switch (token.kind) {
        case Kind::Literal:
            return token.text;
        case Kind::DateSeparator:
            return QString(m_s.dateSeparator);
        case Kind::TimeSeparator:
            return QString(m_s.timeSeparator);
        case Kind::Year:
            // For the year 2024 "yy" gives "24"; three or more letters give at least four digits,
            // so 987 becomes "0987".
            return len <= 2 ? twoDigits(m_date.year % 100)
                            : QString::number(m_date.year).rightJustified(4, QLatin1Char('0'));
        case Kind::Month:
            if (len <= 2)
                return len == 1 ? QString::number(m_date.month) : twoDigits(m_date.month);
            // Months count from 1 but the name lists from 0.
            return len == 3 ? m_s.shortMonthNames.value(m_date.month - 1) : m_s.longMonthNames.value(m_date.month - 1);
        case Kind::Day: {
            const int wd = dayOfWeek(m_value) - 1;
            if (len <= 2)
                return len == 1 ? QString::number(m_date.day) : twoDigits(m_date.day);
            if (len <= 4)
                return len == 3 ? m_s.shortDayNames.value(wd) : m_s.longDayNames.value(wd);
            // The depth limit stops a date format that names itself: with "ddddd" inside
            // shortDateFormat the text is opened at depth 1 and 2, and then the token gives
            // nothing.
            return depth < 2 ? run(len == 5 ? m_s.shortDateFormat : m_s.longDateFormat, depth + 1) : QString();
        }
        case Kind::Hour: {
            int hour = m_time.hour;
            if (token.twelveHour) {
                // On the 12-hour clock 0 and 12 are both written as 12, while 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            return len == 1 ? QString::number(hour) : twoDigits(hour);
        }
        case Kind::Minute:
            return len == 1 ? QString::number(m_time.minute) : twoDigits(m_time.minute);
        case Kind::Second:
            return len == 1 ? QString::number(m_time.second) : twoDigits(m_time.second);
        case Kind::Millisecond:
            // With 7 milliseconds "z" gives "7" and "zzz" gives "007".
            return len < 3 ? QString::number(m_time.msec)
                           : QString::number(m_time.msec).rightJustified(3, QLatin1Char('0'));
        case Kind::TimeFormat:
            // One letter asks for the short time format, a longer run for the long one, under the
            // same depth limit as the dates.
            return depth < 2 ? run(len == 1 ? m_s.shortTimeFormat : m_s.longTimeFormat, depth + 1) : QString();
        case Kind::DateTime:
            return depth < 2 ? dateTimeToString(m_value, m_s) : QString();
        case Kind::AmPm: {
            // Noon counts as pm and midnight as am.
            const bool pm = m_time.hour >= 12;
            // The length tells which marker was written. The letters are cut from the format
            // itself and so keep their case: "AM/PM" at 15:00 gives "PM", and "a/p" gives "p".
            // Only "ampm" takes its words from the settings.
            if (len == 5)
                return token.text.mid(pm ? 3 : 0, 2);
            if (len == 3)
                return token.text.mid(pm ? 2 : 0, 1);
            if (len == 4)
                return pm ? m_s.timePMString : m_s.timeAMString;
            return token.text;
        }
        }
        return QString();
    }

    TDateTime m_value;
    const FormatSettings& m_s;
    DateParts m_date;
    TimeParts m_time;
};

} // namespace

QString formatDateTime(const QString& format, TDateTime value, const FormatSettings& settings)
{
    return Formatter(value, settings).run(format, 0);
}

QString formatDateTime(const QString& format, TDateTime value)
{
    return formatDateTime(format, value, processFormatSettings());
}

QString dateTimeToString(TDateTime value, const FormatSettings& settings)
{
    // Five letters select the short date format.
    QString text = formatDateTime(QStringLiteral("ddddd"), value, settings);
    const TimeParts t = decodeTime(value);
    // A value at exactly midnight is written as a date alone; a single millisecond is enough to
    // add the time in the long format.
    if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.msec != 0)
        text += QLatin1Char(' ') + formatDateTime(QStringLiteral("tt"), value, settings);
    return text;
}

QString dateTimeToString(TDateTime value)
{
    return dateTimeToString(value, processFormatSettings());
}
