/*
 * Cuts a date format into tokens in two passes. The first goes left to right and uses the last
 * letter seen to tell months from minutes; the second goes right to left and marks the hours that
 * an am/pm marker follows. Letter case does not matter for recognition, but the tokens keep the
 * text as written.
 */
#include "base/text/DateFormatTokens.h"

namespace {

bool startsWithCI(const QString& s, qsizetype pos, QLatin1String word)
{
    // mid() stops at the end of the text, so a word that would run past it simply compares
    // unequal.
    return QStringView(s).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

using Kind = DateFormatToken::Kind;

// Expects an upper-case letter; Literal is the answer for a letter without a meaning here, which
// the tokenizer then passes through.
Kind kindOfLetter(QChar upper)
{
    switch (upper.unicode()) {
    case 'D':
        return Kind::Day;
    case 'M':
        return Kind::Month;
    case 'Y':
        return Kind::Year;
    case 'H':
        return Kind::Hour;
    case 'N':
        return Kind::Minute;
    case 'S':
        return Kind::Second;
    case 'Z':
        return Kind::Millisecond;
    case 'T':
        return Kind::TimeFormat;
    case 'C':
        return Kind::DateTime;
    default:
        return Kind::Literal;
    }
}

} // namespace

std::vector<DateFormatToken> tokenizeDateFormat(const QString& format)
{
    std::vector<DateFormatToken> tokens;
    QChar lastLetter;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        const QChar upper = c.toUpper();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Only the same kind of quote closes the text, so "o'clock" in double quotes stays
            // whole. Without a closing quote the literal runs to the end of the format.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            tokens.push_back({ Kind::Literal, stop - i - 1, format.mid(i + 1, stop - i - 1) });
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (upper == QLatin1Char('A')) {
            // A lone "a" keeps length 1, which later sets it apart from a real marker.
            qsizetype length = 1;
            if (startsWithCI(format, i, QLatin1String("am/pm")))
                length = 5;
            else if (startsWithCI(format, i, QLatin1String("a/p")))
                length = 3;
            else if (startsWithCI(format, i, QLatin1String("ampm")))
                length = 4;
            tokens.push_back({ Kind::AmPm, length, format.mid(i, length) });
            i += length;
        } else if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            tokens.push_back({ c == QLatin1Char('/') ? Kind::DateSeparator : Kind::TimeSeparator, 1, QString(c) });
            ++i;
        } else if (Kind kind = kindOfLetter(upper); kind != Kind::Literal) {
            // A run may mix cases: "yYyY" is one year token of length 4.
            qsizetype k = i;
            while (k < n && format[k].toUpper() == upper)
                ++k;
            // m straight after an hour means minutes.
            const bool minutes = kind == Kind::Month && lastLetter == QLatin1Char('H');
            tokens.push_back({ minutes ? Kind::Minute : kind, k - i, format.mid(i, k - i) });
            i = k;
        } else {
            tokens.push_back({ Kind::Literal, 1, QString(c) });
            ++i;
        }
        // Separators leave lastLetter alone, so in "hh:mm" the "mm" still follows an hour. Minutes
        // are stored as N, so in "hh:mm mm" the second "mm" is a month. Quoted text skips this
        // line through its continue.
        if (upper.isLetter())
            lastLetter = tokens.back().kind == Kind::Minute ? QLatin1Char('N') : upper;
    }
    // A 12-hour clock where an am/pm marker follows the hour anywhere.
    bool markerAfter = false;
    // Going backwards, a marker is met before the hours in front of it: in "h am/pm h" the first
    // hour becomes 12-hour and the second stays 24-hour.
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (it->kind == Kind::AmPm && it->length > 1)
            markerAfter = true;
        else if (it->kind == Kind::Hour)
            it->twelveHour = markerAfter;
    }
    return tokens;
}
