#include "base/text/ShortDateReading.h"

#include "base/Error.h"
#include "base/text/DateFormatTokens.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

enum class Field { Day, Month, ShortMonthName, LongMonthName, TwoDigitYear, FourDigitYear, DayName };

// One group matching any of the names, longest first so that a name that
// begins another never cuts it short.
QString anyOf(QStringList names)
{
    names.removeAll(QString());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& name : std::as_const(names))
        escaped << QRegularExpression::escape(name);
    return QLatin1Char('(') + escaped.join(QLatin1Char('|')) + QLatin1Char(')');
}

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
    using Kind = DateFormatToken::Kind;
    for (const DateFormatToken& token : tokenizeDateFormat(format)) {
        const qsizetype len = token.length;
        switch (token.kind) {
        case Kind::Literal:
            pattern += QRegularExpression::escape(token.text);
            break;
        case Kind::DateSeparator:
            pattern += QRegularExpression::escape(QString(s.dateSeparator));
            break;
        case Kind::TimeSeparator:
            pattern += QRegularExpression::escape(QString(s.timeSeparator));
            break;
        case Kind::Day:
            if (len > 4)
                return false; // a date format inside the date format
            if (len <= 2)
                pattern += len == 1 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(\\d{2})");
            else
                pattern += anyOf(len == 3 ? s.shortDayNames : s.longDayNames);
            fields.push_back(len <= 2 ? Field::Day : Field::DayName);
            break;
        case Kind::Month:
            if (len <= 2)
                pattern += len == 1 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(\\d{2})");
            else
                pattern += anyOf(len == 3 ? s.shortMonthNames : s.longMonthNames);
            fields.push_back(len <= 2 ? Field::Month : len == 3 ? Field::ShortMonthName : Field::LongMonthName);
            break;
        case Kind::Year:
            pattern += len <= 2 ? QStringLiteral("(\\d{2})") : QStringLiteral("(\\d{4})");
            fields.push_back(len <= 2 ? Field::TwoDigitYear : Field::FourDigitYear);
            break;
        case Kind::Hour:
        case Kind::Minute:
        case Kind::Second:
        case Kind::Millisecond:
        case Kind::TimeFormat:
        case Kind::DateTime:
        case Kind::AmPm:
            return false; // a time of day: not a date alone
        }
    }
    return true;
}

} // namespace

int widenTwoDigitYear(int yy)
{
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
        if (value <= 0 || (into && into != value))
            return false;
        into = value;
        return true;
    };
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
    if (!day || !month || !year)
        return std::nullopt;
    try {
        return encodeDate(year, month, day);
    } catch (const Error&) {
        return std::nullopt;
    }
}
