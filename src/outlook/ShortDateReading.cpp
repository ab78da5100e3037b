/*
 * Builds a regular expression from the short date format, matches the text against it and turns
 * the captures into a date. patternOf writes the pattern and the list of fields in step, so
 * capture f + 1 belongs to fields[f]; a capture added without its field would shift those after
 * it. readShortDate collects day, month and year from the captures, with zero meaning not read
 * yet. An unsuitable format, a text that does not match and an impossible date all end in an empty
 * result.
 */
#include "outlook/ShortDateReading.h"

#include "platform/Error.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

enum class Field { Day, Month, ShortMonthName, LongMonthName, TwoDigitYear, FourDigitYear, DayName };

// One group matching any of the names, longest first so that a name that
// begins another never cuts it short.
QString anyOf(QStringList names)
{
    // An empty name would become an empty alternative, letting the group match where no name
    // stands.
    names.removeAll(QString());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& name : std::as_const(names))
        escaped << QRegularExpression::escape(name);
    return QLatin1Char('(') + escaped.join(QLatin1Char('|')) + QLatin1Char(')');
}

// Position of the name counted from 1, whatever its case; 0 when it is not in the list, a value
// that take() refuses.
int monthNumber(const QString& name, const QStringList& names)
{
    for (int m = 0; m < names.size(); ++m)
        if (name.compare(names[m], Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

// The pattern of the texts the format writes, one capture per field; false for
// a format this reading does not cover.
bool patternOf(const QString& format, const FormatSettings& s, QString& pattern, std::vector<Field>& fields)
{
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        const QChar u = c.toUpper();
        qsizetype k = i;
        // A run is one letter repeated in either case: "dd/MM/yyyy" splits into runs of 2, 1, 2, 1
        // and 4.
        while (k < n && format[k].toUpper() == u)
            ++k;
        const qsizetype len = k - i;
        // Quoted text is taken literally up to the next quote of the same kind, or to the end of
        // the format when none follows. The run length is ignored here, so two quotes side by side
        // give an empty literal.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            pattern += QRegularExpression::escape(format.mid(i + 1, stop - i - 1));
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (u == QLatin1Char('D')) {
            if (len > 4)
                return false; // a date format inside the date format
            // A single "d" reads both "5" and "05", while "dd" insists on two digits; the month
            // below follows the same rule.
            if (len <= 2)
                pattern += len == 1 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(\\d{2})");
            else
                pattern += anyOf(len == 3 ? s.shortDayNames : s.longDayNames);
            fields.push_back(len <= 2 ? Field::Day : Field::DayName);
        } else if (u == QLatin1Char('M')) {
            if (len <= 2)
                pattern += len == 1 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(\\d{2})");
            else
                pattern += anyOf(len == 3 ? s.shortMonthNames : s.longMonthNames);
            fields.push_back(len <= 2 ? Field::Month : len == 3 ? Field::ShortMonthName : Field::LongMonthName);
        } else if (u == QLatin1Char('Y')) {
            pattern += len <= 2 ? QStringLiteral("(\\d{2})") : QStringLiteral("(\\d{4})");
            fields.push_back(len <= 2 ? Field::TwoDigitYear : Field::FourDigitYear);
        } else if (QStringLiteral("HNSZTCA").contains(u)) {
            return false; // a time of day: not a date alone
        } else {
            // One character at a time: the run length found above would swallow the second of two
            // equal separators.
            k = i + 1;
            if (c == QLatin1Char('/'))
                pattern += QRegularExpression::escape(QString(s.dateSeparator));
            else if (c == QLatin1Char(':'))
                pattern += QRegularExpression::escape(QString(s.timeSeparator));
            else
                pattern += QRegularExpression::escape(QString(c));
        }
        i = k;
    }
    return true;
}

} // namespace

int widenTwoDigitYear(int yy)
{
    // The result lies from 50 years before this year to 49 after it. With 2025 as this year, 74
    // stays 2074 but 75 becomes 1975; with 2060, 5 first gives 2005, which is below 2010 and so
    // becomes 2105.
    const int thisYear = decodeDate(now()).year;
    int year = (thisYear / 100) * 100 + yy;
    if (year < thisYear - 50)
        year += 100;
    else if (year >= thisYear + 50)
        year -= 100;
    return year;
}

std::optional<TDateTime> readShortDate(const QString& text, const FormatSettings& s)
{
    QString pattern;
    std::vector<Field> fields;
    if (!patternOf(s.shortDateFormat, s, pattern, fields))
        return std::nullopt;
    const QRegularExpression re(QLatin1Char('^') + pattern + QLatin1Char('$'),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = re.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    // A field the format writes twice must read the same both times.
    auto take = [](int& into, int value) {
        // Zero marks a field not read yet, so a captured "00" for day or month must fail here
        // rather than pass as unread.
        if (value <= 0 || (into && into != value))
            return false;
        into = value;
        return true;
    };
    // Capture 0 is the whole match, hence the shift by one.
    for (size_t f = 0; f < fields.size(); ++f) {
        const QString part = match.captured(int(f) + 1);
        bool ok = true;
        switch (fields[f]) {
        case Field::Day:
            ok = take(day, part.toInt());
            break;
        case Field::Month:
            ok = take(month, part.toInt());
            break;
        case Field::ShortMonthName:
            ok = take(month, monthNumber(part, s.shortMonthNames));
            break;
        case Field::LongMonthName:
            ok = take(month, monthNumber(part, s.longMonthNames));
            break;
        case Field::TwoDigitYear:
            // Widened before take() sees it, so that "00" arrives as a full year and not as a
            // refused zero.
            ok = take(year, widenTwoDigitYear(part.toInt()));
            break;
        case Field::FourDigitYear:
            ok = take(year, part.toInt());
            break;
        case Field::DayName:
            break; // follows from the date
        }
        if (!ok)
            return std::nullopt;
    }
    // A field the format leaves out is still zero: "mm/yyyy" matches its text but never sets the
    // day.
    if (!day || !month || !year)
        return std::nullopt;
    // The pattern checks only the number of digits, so a 31 April gets this far; the Error from
    // encodeDate becomes an empty result.
    try {
        return encodeDate(year, month, day);
    } catch (const Error&) {
        return std::nullopt;
    }
}
