#include "pages/DateHelpers.h"

namespace {

constexpr qsizetype kLongestNumberText = 255;

int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        v = c.unicode() - '0';
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        v = c.unicode() - 'a' + 10;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        v = c.unicode() - 'A' + 10;
    return v < base ? v : -1;
}

} // namespace

TDateTime AddTimeOfDay(quint16 hours, quint16 minutes, quint16 seconds, TDateTime value)
{
    const TDateTime date = dateOf(value);
    const TimeParts t = decodeTime(value); // milliseconds are dropped below
    int h = t.hour, m = t.minute;
    int s = t.second + seconds;
    if (s >= 60) {
        m += s / 60;
        s %= 60;
    }
    m += minutes;
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    h += hours;
    return date + encodeTime(h, m, s, 0);
}

bool SameFloatText(TDateTime a, TDateTime b)
{
    return QString::number(a, 'g', 15) == QString::number(b, 'g', 15);
}

QString WeekLabel(TDateTime value)
{
    // k by the weekday of 1 January, Sunday first: weeks start on Monday and
    // week 1 holds the year's first Thursday.
    static const int kOffset[7] = { 6, 7, 8, 9, 10, 4, 5 };
    const TDateTime d = dateOf(value);
    const int year = decodeDate(d).year;
    const TDateTime jan1 = encodeDate(year, 1, 1);
    const int w = (int(d - jan1) + kOffset[dayOfWeek(jan1) - 1]) / 7;
    if (w == 0)
        return WeekLabel(encodeDate(year - 1, 12, 31));
    if (w == 53 && dayOfWeek(encodeDate(year, 12, 31)) < 5)
        return QString::number(year + 1).rightJustified(4, QLatin1Char('0')) + QStringLiteral("W01");
    return QString::number(year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('W')
        + QString::number(w).rightJustified(2, QLatin1Char('0'));
}

QString EnsureTrailingSlash(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

QString AddTrailingBackslash(const QString& text)
{
    // The folder separator of this platform is "/".
    return EnsureTrailingSlash(text);
}

QString IntText(qint64 value)
{
    return QString::number(value);
}

qint32 TextToInt(const QString& text)
{
    if (text.size() > kLongestNumberText)
        return kLongestNumberText + 1;
    const QChar blank = QLatin1Char(' ');
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == blank)
        --end;
    if (end == 0)
        return 1;
    qsizetype i = 0;
    while (text[i] == blank)
        ++i;

    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < end && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < end && text[i] == QLatin1Char('0')
        && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    } else if (end - i > 1 && (text[end - 1] == QLatin1Char('h') || text[end - 1] == QLatin1Char('H'))) {
        base = 16;
        --end;
    }
    if (i >= end)
        return qint32(i + 1); // a digit was expected here

    // Decimal numbers must fit the signed range; hex ones may use all 32 bits.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 acc = 0;
    for (; i < end; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return qint32(i + 1);
        acc = acc * quint64(base) + quint64(digit);
        if (acc > limit)
            return qint32(i + 1);
    }
    const quint32 bits = quint32(acc);
    return qint32(negative ? 0u - bits : bits);
}
