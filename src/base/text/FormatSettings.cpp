#include "base/text/FormatSettings.h"

namespace {

bool isPatternLetter(QChar c)
{
    return c.isLetter();
}

// Appends the quoted text that begins at the quote at start (in Qt's patterns ''
// is a literal quote) as our own quoted text; returns where reading goes on.
qsizetype appendQuoted(const QString& qtPattern, qsizetype start, QString& out)
{
    const qsizetype n = qtPattern.size();
    qsizetype k = start + 1;
    if (k < n && qtPattern[k] == QLatin1Char('\'')) {
        out += QStringLiteral("\"'\"");
        return k + 1;
    }
    QString literal;
    while (k < n) {
        if (qtPattern[k] == QLatin1Char('\'')) {
            if (k + 1 < n && qtPattern[k + 1] == QLatin1Char('\'')) {
                literal += QLatin1Char('\'');
                k += 2;
                continue;
            }
            break;
        }
        literal += qtPattern[k++];
    }
    out += QLatin1Char('"') + literal + QLatin1Char('"');
    return k + 1;
}

} // namespace

QString translateQtPattern(const QString& qtPattern, QChar* dateSeparator, QChar* timeSeparator)
{
    QString out;
    bool dateSeen = false;
    bool timeSeen = false;
    QChar dateSep, timeSep;
    const qsizetype n = qtPattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = qtPattern[i];
        if (c == QLatin1Char('\'')) {
            i = appendQuoted(qtPattern, i, out);
            continue;
        }
        if (isPatternLetter(c)) {
            qsizetype k = i;
            while (k < n && qtPattern[k] == c)
                ++k;
            const qsizetype len = k - i;
            const char letter = c.toLatin1();
            switch (letter) {
            case 'd':
                out += QString(std::min<qsizetype>(len, 4), QLatin1Char('d'));
                dateSeen = true;
                break;
            case 'M':
            case 'L':
                out += QString(std::min<qsizetype>(len, 4), QLatin1Char('m'));
                dateSeen = true;
                break;
            case 'y':
                out += len == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                dateSeen = true;
                break;
            case 'h':
            case 'H':
                out += QString(std::min<qsizetype>(len, 2), QLatin1Char('h'));
                timeSeen = true;
                break;
            case 'm':
                out += QString(std::min<qsizetype>(len, 2), QLatin1Char('n'));
                timeSeen = true;
                break;
            case 's':
                out += QString(std::min<qsizetype>(len, 2), QLatin1Char('s'));
                timeSeen = true;
                break;
            case 'z':
                out += len >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
                break;
            case 'A':
            case 'a':
                // "AP", "ap", "A" and "a" all stand for the AM/PM designator.
                if (k < n && (qtPattern[k] == QLatin1Char('P') || qtPattern[k] == QLatin1Char('p')))
                    ++k;
                out += QStringLiteral("ampm");
                break;
            case 't':
                // The time zone: our formats do not show it; drop the blank before it too.
                while (out.endsWith(QLatin1Char(' ')))
                    out.chop(1);
                break;
            default:
                out += QString(len, c);
                break;
            }
            i = k;
            continue;
        }
        // A separator between fields: the first one met becomes the regional one.
        if (!c.isSpace() && c != QLatin1Char(',')) {
            if (timeSeen && timeSep.isNull() && !dateSeen)
                timeSep = c;
            else if (dateSeen && dateSep.isNull() && !timeSeen)
                dateSep = c;
            if (!dateSep.isNull() && c == dateSep && !timeSeen) {
                out += QLatin1Char('/');
                ++i;
                continue;
            }
            if (!timeSep.isNull() && c == timeSep && !dateSeen) {
                out += QLatin1Char(':');
                ++i;
                continue;
            }
        }
        out += c;
        ++i;
    }
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    if (dateSeparator && !dateSep.isNull())
        *dateSeparator = dateSep;
    if (timeSeparator && !timeSep.isNull())
        *timeSeparator = timeSep;
    return out;
}

FormatSettings formatSettingsFromLocale(const QLocale& locale)
{
    FormatSettings s;
    QChar dateSep = s.dateSeparator, timeSep = s.timeSeparator;
    s.shortDateFormat = translateQtPattern(locale.dateFormat(QLocale::ShortFormat), &dateSep, nullptr);
    s.longDateFormat = translateQtPattern(locale.dateFormat(QLocale::LongFormat), nullptr, nullptr);
    s.longTimeFormat = translateQtPattern(locale.timeFormat(QLocale::LongFormat), nullptr, &timeSep);
    s.shortTimeFormat = translateQtPattern(locale.timeFormat(QLocale::ShortFormat), nullptr, &timeSep);
    s.dateSeparator = dateSep;
    s.timeSeparator = timeSep;
    const QString decimal = locale.decimalPoint();
    if (!decimal.isEmpty())
        s.decimalSeparator = decimal.front();
    s.timeAMString = locale.amText();
    s.timePMString = locale.pmText();
    for (int i = 0; i < 7; ++i) {
        // Qt numbers Monday 1 ... Sunday 7; ours begin with Sunday.
        const int qtDay = i == 0 ? 7 : i;
        s.shortDayNames[i] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.longDayNames[i] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    for (int m = 1; m <= 12; ++m) {
        s.shortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        s.longMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    return s;
}

QString widenShortDateYear(const QString& format)
{
    qsizetype first = -1;
    int letters = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('y') || format[i] == QLatin1Char('Y')) {
            if (first < 0)
                first = i;
            ++letters;
        }
    }
    if (first < 0 || letters >= 4)
        return format;
    QString widened = format;
    widened.insert(first, QString(4 - letters, format[first]));
    return widened;
}

FormatSettings& processFormatSettings()
{
    static FormatSettings settings;
    return settings;
}
