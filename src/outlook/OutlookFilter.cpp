#include "outlook/OutlookFilter.h"

#include "base/Error.h"
#include "base/text/ShortDateReading.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Both texts go into one arg call, which fills the places in a single pass, so a "%2" typed in the
// filter is not taken for a place to fill.
[[noreturn]] void cannotParse(const QString& filter, const QString& why)
{
    throw Error(QStringLiteral("Cannot parse condition \"%1\": %2").arg(filter, why));
}

// Gives 1 to 12, or 0 for a word that is no month; the caller uses the same 0 for "no month named
// yet".
int monthNamed(const QString& word, const FormatSettings& settings)
{
    for (int m = 0; m < 12; ++m)
        if (word.compare(settings.longMonthNames.value(m), Qt::CaseInsensitive) == 0
            || word.compare(settings.shortMonthNames.value(m), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

// Gives the time as a fraction of a day, which the caller adds to the date. Minutes are required;
// missing seconds leave an empty capture, which toInt reads as 0.
TDateTime parseTime(const QString& text, const FormatSettings& settings)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?\\s*(am|pm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    QString t = text.trimmed();
    // The pattern knows only colon and dot, so the separator of the settings is turned into a
    // colon first.
    t.replace(settings.timeSeparator, QLatin1Char(':'));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        throw Error(QStringLiteral("\"%1\" is not a time").arg(text));
    int hour = m.captured(1).toInt();
    const QString ampm = m.captured(4).toLower();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            throw Error(QStringLiteral("\"%1\" is not a time").arg(text));
        // The remainder brings 12 down to 0 before the half day is added: 12 am gives 0, 12 pm
        // gives 12 and 3 pm gives 15.
        hour = hour % 12 + (ampm == QLatin1String("pm") ? 12 : 0);
    }
    return encodeTime(hour, m.captured(2).toInt(), m.captured(3).toInt(), 0);
}

} // namespace

// The key is lower-case for lookup, while the entry keeps the spelling under which items are asked
// for the property. A later entry with the same key replaces the earlier one.
OutlookSchema makeOutlookSchema(std::initializer_list<OutlookPropertyInfo> properties)
{
    OutlookSchema schema;
    for (const OutlookPropertyInfo& p : properties)
        schema.insert(p.name.toLower(), p);
    return schema;
}

// In the lenient reading with the order day, month, year, "5 March 2024 14:30" yields the numbers
// 5 and 2024, the named month 3 and the time text "14:30".
TDateTime parseShortDateTime(const QString& input, const FormatSettings& settings)
{
    const QString text = input.trimmed();
    // What the short date format writes reads back as it was written, whatever
    // its separators and literal text; other texts get the lenient reading below.
    if (const std::optional<TDateTime> exact = readShortDate(text, settings))
        return *exact;
    // The order of day, month and year in the short date format.
    QString order;
    // The first appearance of each letter sets its place, so "M/d/yyyy" gives "mdy". A format
    // lacking one of the three falls back to day, month, year.
    for (const QChar c : settings.shortDateFormat) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l))
            order += l;
    }
    if (order.size() != 3)
        order = QStringLiteral("dmy");

    // Numbers and words of the date; a time begins at the first number followed by
    // the time separator.
    QStringList numbers;
    int namedMonth = 0;
    qsizetype i = 0;
    QString timeText;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isDigit()) {
            qsizetype k = i;
            while (k < text.size() && text[k].isDigit())
                ++k;
            // A named month counts as one of the three date parts. Once three are there, the next
            // number starts the time even without a time separator behind it, as in "3/4/2024
            // 9.30".
            if (numbers.size() + (namedMonth ? 1 : 0) >= 3
                || (k < text.size() && (text[k] == settings.timeSeparator || text[k] == QLatin1Char(':')))) {
                // The whole rest goes to the time, so that "am" or "pm" is not looked up as a
                // month name.
                timeText = text.mid(i);
                break;
            }
            numbers.append(text.mid(i, k - i));
            i = k;
        } else if (c.isLetter()) {
            qsizetype k = i;
            while (k < text.size() && text[k].isLetter())
                ++k;
            const int month = monthNamed(text.mid(i, k - i), settings);
            // A weekday name is refused here like any other word that is no month, and so is a
            // second month name.
            if (!month || namedMonth)
                throw Error(QStringLiteral("\"%1\" is not a date").arg(input));
            namedMonth = month;
            i = k;
        } else {
            ++i;
        }
    }
    int day = 0, month = namedMonth, year = 0;
    int next = 0;
    bool yearHasTwoDigits = false;
    // Hands the numbers out in the order of the format and passes over the month's place when a
    // word has named it. A text with only a time has no numbers and fails at the first field.
    for (const QChar field : std::as_const(order)) {
        if (field == QLatin1Char('m') && namedMonth)
            continue;
        if (next >= numbers.size())
            throw Error(QStringLiteral("\"%1\" is not a date").arg(input));
        const QString& number = numbers[next++];
        // Four digits at most also keep toInt from overflowing.
        if (number.size() > 4)
            throw Error(QStringLiteral("\"%1\" is not a date").arg(input));
        const int value = number.toInt();
        if (field == QLatin1Char('d'))
            day = value;
        else if (field == QLatin1Char('m'))
            month = value;
        else {
            year = value;
            // The number of digits decides, not the value: "24" is widened to a full year, "0024"
            // stays 24.
            yearHasTwoDigits = number.size() <= 2;
        }
    }
    // Numbers left over make the text ambiguous: "1 2 3 March" has three numbers for only day and
    // year.
    if (next != numbers.size())
        throw Error(QStringLiteral("\"%1\" is not a date").arg(input));
    if (yearHasTwoDigits)
        year = widenTwoDigitYear(year);
    TDateTime value;
    // An impossible date is reported with the text as it was typed. The time is read outside this
    // block, so its errors keep their own wording.
    try {
        value = encodeDate(year, month, day);
    } catch (const Error&) {
        throw Error(QStringLiteral("\"%1\" is not a date").arg(input));
    }
    if (!timeText.isEmpty())
        value += parseTime(timeText, settings);
    return value;
}

namespace {

// Reads the value that begins at i, quoted ('' or "" inside stands for the
// quote) or up to the next blank; i is left after it.
QString readValue(const QString& filter, qsizetype& i)
{
    const QString& s = filter;
    QString raw;
    if (i < s.size() && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
        const QChar quote = s[i++];
        bool closed = false;
        while (i < s.size()) {
            if (s[i] == quote) {
                if (i + 1 < s.size() && s[i + 1] == quote) {
                    raw += quote; // a doubled quote stands for itself
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            raw += s[i++];
        }
        if (!closed)
            cannotParse(filter, QStringLiteral("the quote is not closed"));
    } else {
        while (i < s.size() && !s[i].isSpace())
            raw += s[i++];
        if (raw.isEmpty())
            cannotParse(filter, QStringLiteral("a value was expected"));
    }
    return raw;
}

} // namespace

OutlookFilter OutlookFilter::parse(const QString& filter, const OutlookSchema& schema, const FormatSettings& settings)
{
    OutlookFilter result;
    const QString& s = filter;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && s[i].isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= s.size() || s[i] != QLatin1Char('['))
            cannotParse(filter, QStringLiteral("a property in brackets was expected"));
        const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            cannotParse(filter, QStringLiteral("the bracket is not closed"));
        const QString name = s.mid(i + 1, close - i - 1).trimmed();
        const auto info = schema.constFind(name.toLower());
        if (info == schema.constEnd())
            throw Error(QStringLiteral("The property \"%1\" in the condition is unknown").arg(name));
        i = close + 1;
        skipBlanks();

        static const struct {
            const char* text;
            Op op;
        } ops[] = { { "<=", LessEqual }, { ">=", GreaterEqual }, { "<>", NotEqual }, { "=", Equal }, { "<", Less },
            { ">", Greater } };
        bool found = false;
        Op op = Equal;
        for (const auto& o : ops) {
            const QLatin1String text(o.text);
            if (s.mid(i, text.size()) == text) {
                op = o.op;
                i += text.size();
                found = true;
                break;
            }
        }
        if (!found)
            cannotParse(filter, QStringLiteral("an operator was expected after [%1]").arg(name));
        skipBlanks();

        const QString raw = readValue(filter, i);

        Condition c { *info, op, {} };
        switch (info->kind) {
        case OutlookValueKind::Text:
            c.value = raw;
            break;
        case OutlookValueKind::DateTime:
            try {
                c.value = parseShortDateTime(raw, settings);
            } catch (const Error& e) {
                cannotParse(filter, e.message());
            }
            break;
        case OutlookValueKind::Integer: {
            bool ok = false;
            const int v = raw.trimmed().toInt(&ok);
            if (!ok)
                cannotParse(filter, QStringLiteral("\"%1\" is not a number").arg(raw));
            c.value = v;
            break;
        }
        case OutlookValueKind::Boolean: {
            const QString b = raw.trimmed().toLower();
            if (b == QLatin1String("true") || b == QLatin1String("yes") || b == QLatin1String("1")
                || b == QLatin1String("-1"))
                c.value = true;
            else if (b == QLatin1String("false") || b == QLatin1String("no") || b == QLatin1String("0"))
                c.value = false;
            else
                cannotParse(filter, QStringLiteral("\"%1\" is not true or false").arg(raw));
            break;
        }
        }
        result.m_conditions.push_back(std::move(c));

        skipBlanks();
        if (i >= s.size())
            break;
        if (s.mid(i, 3).compare(QLatin1String("and"), Qt::CaseInsensitive) != 0 || i + 3 >= s.size()
            || !(s[i + 3].isSpace() || s[i + 3] == QLatin1Char('[')))
            cannotParse(filter, QStringLiteral("\"and\" was expected"));
        i += 3;
    }
    return result;
}

// Each comparison is brought down to a negative, zero or positive order of item against value,
// which the operator then judges. The first condition that fails decides, and a filter without
// conditions matches every item.
bool OutlookFilter::matches(const OutlookItem& item) const
{
    for (const Condition& c : m_conditions) {
        int order = 0;
        switch (c.property.kind) {
        case OutlookValueKind::Text:
            order = QString::compare(item.text(c.property.name), c.value.toString(), Qt::CaseInsensitive);
            break;
        case OutlookValueKind::DateTime: {
            // Seconds, so that values built by adding fractions of a day still meet.
            const qint64 a = std::llround(item.dateTime(c.property.name) * kSecondsPerDay);
            const qint64 b = std::llround(c.value.toDouble() * kSecondsPerDay);
            order = a < b ? -1 : a > b ? 1 : 0;
            break;
        }
        case OutlookValueKind::Integer: {
            const qint32 a = item.integer(c.property.name);
            const qint32 b = c.value.toInt();
            // Compared rather than subtracted, because the difference of two distant 32-bit
            // numbers can overflow.
            order = a < b ? -1 : a > b ? 1 : 0;
            break;
        }
        case OutlookValueKind::Boolean:
            // False counts as 0 and true as 1, so false comes before true.
            order = int(item.boolean(c.property.name)) - int(c.value.toBool());
            break;
        }
        bool ok = false;
        switch (c.op) {
        case Equal:
            ok = order == 0;
            break;
        case NotEqual:
            ok = order != 0;
            break;
        case Less:
            ok = order < 0;
            break;
        case LessEqual:
            ok = order <= 0;
            break;
        case Greater:
            ok = order > 0;
            break;
        case GreaterEqual:
            ok = order >= 0;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}
