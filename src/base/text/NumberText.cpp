#include "base/text/NumberText.h"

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
