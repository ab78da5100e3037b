/*
 * Turns a format string into text by walking it once from left to right, taking each run of the
 * same letter as one token and copying what it does not know. The value is split into date and
 * time parts once, when the Formatter is built. Tokens that stand for a regional format run that
 * format through the same code, and dateTimeToString is itself built from two such tokens, ddddd
 * and tt.
 */
#include "platform/DateFormatter.h"

namespace {

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

bool startsWithCI(const QString& s, qsizetype pos, const char* word)
{
    // Near the end of the string mid() returns fewer characters, so the comparison fails without a
    // separate length check.
    return s.mid(pos, qsizetype(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Whether the format asks for a 12-hour clock anywhere after pos.
bool hasAmPm(const QString& format, qsizetype pos)
{
    for (qsizetype i = pos; i < format.size(); ++i) {
        const QChar c = format[i];
        // Quoted text is skipped so that a marker inside it does not switch the clock; after an
        // unclosed quote everything is literal, so no marker can follow.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            if (end < 0)
                return false;
            i = end;
            continue;
        }
        if (startsWithCI(format, i, "am/pm") || startsWithCI(format, i, "a/p") || startsWithCI(format, i, "ampm"))
            return true;
    }
    return false;
}

class Formatter {
public:
    Formatter(TDateTime value, const FormatSettings& s)
        : m_value(value)
        , m_s(s)
        , m_date(decodeDate(value))
        , m_time(decodeTime(value))
    {
    }

    // Each nested call sees only its own format, so a marker in the outer format does not change
    // the hours of a nested time format. The depth stops a short date format that itself holds
    // ddddd: levels 0 and 1 expand it, level 2 leaves it out.
    QString run(const QString& format, int depth)
    {
        QString out;
        QChar lastToken;
        qsizetype i = 0;
        const qsizetype n = format.size();
        while (i < n) {
            const QChar c = format[i];
            QChar u = c.toUpper();
            // m straight after an hour means minutes.
            if (u == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                u = QLatin1Char('N');
            // Measures the run of one letter in either case and moves i past it, so each token
            // calls it once and reads anything it needs from the old position beforehand.
            auto count = [&](QChar letter) {
                qsizetype k = i;
                while (k < n && format[k].toUpper() == letter)
                    ++k;
                const qsizetype len = k - i;
                i = k;
                return len;
            };
            if (u == QLatin1Char('"') || u == QLatin1Char('\'')) {
                // Only the same kind of quote closes the text, so one kind can stand inside the
                // other. Without a closing quote the rest of the format is literal.
                const qsizetype end = format.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                out += format.mid(i + 1, stop - i - 1);
                i = end < 0 ? n : end + 1;
                continue;
            }
            if (u == QLatin1Char('Y')) {
                // For the year 2024, yy gives 24 and yyy or yyyy gives 2024; the year 987 is
                // padded to 0987.
                const qsizetype len = count(u);
                out += len <= 2 ? twoDigits(m_date.year % 100)
                                : QString::number(m_date.year).rightJustified(4, QLatin1Char('0'));
            } else if (u == QLatin1Char('M')) {
                const qsizetype len = count(u);
                if (len == 1)
                    out += QString::number(m_date.month);
                else if (len == 2)
                    out += twoDigits(m_date.month);
                else if (len == 3)
                    out += m_s.shortMonthNames.value(m_date.month - 1);
                else
                    out += m_s.longMonthNames.value(m_date.month - 1);
            } else if (u == QLatin1Char('D')) {
                const qsizetype len = count(u);
                // dayOfWeek counts from 1 for Sunday, so index 0 of the day names has to be
                // Sunday.
                const int wd = dayOfWeek(m_value) - 1;
                if (len == 1)
                    out += QString::number(m_date.day);
                else if (len == 2)
                    out += twoDigits(m_date.day);
                else if (len == 3)
                    out += m_s.shortDayNames.value(wd);
                else if (len == 4)
                    out += m_s.longDayNames.value(wd);
                else if (depth < 2)
                    out += run(len == 5 ? m_s.shortDateFormat : m_s.longDateFormat, depth + 1);
            } else if (u == QLatin1Char('H')) {
                // count moves i, so the place of the hour is kept for the marker search that
                // starts there.
                const qsizetype start = i;
                const qsizetype len = count(u);
                int hour = m_time.hour;
                if (hasAmPm(format, start)) {
                    // On the 12-hour clock 0 becomes 12, 12 stays 12 and 13 becomes 1.
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += len == 1 ? QString::number(hour) : twoDigits(hour);
            } else if (u == QLatin1Char('N')) {
                // The letters in the format may be m that was turned into N above. Counting N
                // would then find none, i would not move and the loop would not end.
                const qsizetype len = count(c.toUpper());
                out += len == 1 ? QString::number(m_time.minute) : twoDigits(m_time.minute);
            } else if (u == QLatin1Char('S')) {
                const qsizetype len = count(u);
                out += len == 1 ? QString::number(m_time.second) : twoDigits(m_time.second);
            } else if (u == QLatin1Char('Z')) {
                // Seven milliseconds give 7 for z or zz and 007 for zzz.
                const qsizetype len = count(u);
                out += len < 3 ? QString::number(m_time.msec)
                               : QString::number(m_time.msec).rightJustified(3, QLatin1Char('0'));
            } else if (u == QLatin1Char('T')) {
                const qsizetype len = count(u);
                if (depth < 2)
                    out += run(len == 1 ? m_s.shortTimeFormat : m_s.longTimeFormat, depth + 1);
            } else if (u == QLatin1Char('C')) {
                // Only the move past the run matters here: cc prints the date and time once, like
                // c.
                count(u);
                if (depth < 2)
                    out += dateTimeToString(m_value, m_s);
            } else if (u == QLatin1Char('A')) {
                const bool pm = m_time.hour >= 12;
                // The marker is cut out of the format itself, so its case is kept: at 15:00, AM/PM
                // gives PM from offset 3 and am/pm gives pm. The ampm form takes the regional
                // strings instead.
                if (startsWithCI(format, i, "am/pm")) {
                    out += format.mid(pm ? i + 3 : i, 2);
                    i += 5;
                } else if (startsWithCI(format, i, "a/p")) {
                    out += format.mid(pm ? i + 2 : i, 1);
                    i += 3;
                } else if (startsWithCI(format, i, "ampm")) {
                    out += pm ? m_s.timePMString : m_s.timeAMString;
                    i += 4;
                } else {
                    out += c;
                    ++i;
                }
            } else if (c == QLatin1Char('/')) {
                out += m_s.dateSeparator;
                ++i;
            } else if (c == QLatin1Char(':')) {
                out += m_s.timeSeparator;
                ++i;
            } else {
                out += c;
                ++i;
            }
            // Separators and quoted text leave the last token alone, so the mm in h:mm still means
            // minutes. As those minutes are remembered as N, a further mm in "h:mm mm" is the
            // month again.
            if (u.isLetter())
                lastToken = u;
        }
        return out;
    }

private:
    TDateTime m_value;
    // Held by reference: the settings must outlive the Formatter.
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
    QString text = formatDateTime(QStringLiteral("ddddd"), value, settings);
    const TimeParts t = decodeTime(value);
    // Both parts come from the value rounded to the millisecond, so one a fraction of a
    // millisecond before midnight shows the next day's date and no time.
    if (t.hour != 0 || t.minute != 0 || t.second != 0 || t.msec != 0)
        text += QLatin1Char(' ') + formatDateTime(QStringLiteral("tt"), value, settings);
    return text;
}

QString dateTimeToString(TDateTime value)
{
    return dateTimeToString(value, processFormatSettings());
}
