/*
 * Stores a list of names as one comma-separated text and reads it back to the same list. The
 * writer quotes an entry only when the reader would otherwise split or trim it; the reader also
 * accepts looser text, with blanks around entries. The two must change together, since they share
 * the same idea of a blank.
 */
#include "settings/ProfileListText.h"

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');

// Blanks are the space and every control character, as the stored form has it.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// An empty entry needs no quotes among others: "a", "" and "b" give a,,b, which reads back as
// three.
bool needsQuotes(const QString& entry)
{
    for (const QChar c : entry) {
        if (isBlank(c) || c == kComma || c == kQuote)
            return true;
    }
    return false;
}

QString quoted(const QString& entry)
{
    QString text = entry;
    text.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + text + kQuote;
}

} // namespace

QString toProfileListText(const QStringList& names)
{
    // One empty entry must not read back as no entry at all.
    if (names.size() == 1 && names.first().isEmpty())
        return QStringLiteral("\"\"");

    QString text;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += kComma;
        text += needsQuotes(names[i]) ? quoted(names[i]) : names[i];
    }
    return text;
}

QStringList fromProfileListText(const QString& text)
{
    QStringList names;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    while (i < n) {
        QString entry;
        if (text[i] == kQuote) {
            // A doubled quote stands for one quote and a single one closes the entry. Without a
            // closing quote the entry runs to the end of the text.
            for (++i; i < n; ++i) {
                if (text[i] == kQuote) {
                    if (i + 1 < n && text[i + 1] == kQuote) {
                        entry += kQuote;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != kComma)
                ++i;
            qsizetype end = i;
            // Trailing blanks are trimmed but inner ones stay, so an unquoted entry may hold
            // blanks.
            while (end > start && isBlank(text[end - 1]))
                --end;
            entry = text.mid(start, end - start);
        }
        names.append(entry);

        skipBlanks();
        // After a quoted entry the comma may be missing: "a"b reads as two entries.
        if (i < n && text[i] == kComma) {
            ++i;
            skipBlanks();
            // A final comma is followed by one more, empty entry: a, reads as "a" and "".
            if (i == n)
                names.append(QString());
        }
    }
    return names;
}
