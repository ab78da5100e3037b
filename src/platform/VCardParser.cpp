/*
 * Turns the bytes of a vCard file into a book of cards plus warnings. The parser joins physical
 * lines into logical ones and hands them to a builder, which splits each into group, name,
 * parameters and value and files it under the open card. The two work in step: how a folded line
 * is joined depends on the version the builder has already seen, so lines must reach it in file
 * order.
 */
#include "platform/VCardParser.h"

#include "platform/CharsetConverter.h"
#include "platform/Error.h"
#include "platform/FileContents.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace {

bool isBareEncoding(const QByteArray& upper)
{
    return upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "B" || upper == "8BIT" || upper == "7BIT";
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Works on bytes, before any charset is applied: "=C3=A6" becomes the two bytes C3 A6. An "="
// without two hex digits after it stays as written.
QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(in[i]);
    }
    return out;
}

// Splits on the separator where it stands outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.append(text.mid(from, i - from));
            from = i + 1;
        }
    }
    parts.append(text.mid(from));
    return parts;
}

bool containsCaseInsensitive(QByteArrayView text, QByteArrayView upperCaseWord)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return std::search(text.begin(), text.end(), upperCaseWord.begin(), upperCaseWord.end(), [&](char a, char b) {
        return upper(a) == b;
    }) != text.end();
}

QByteArray unquote(QByteArray v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

// The colon that ends the head; one inside quotes is passed over, so X;P="a:b":1 gives 9. The
// result is -1 when there is none.
qsizetype valueColon(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

bool headIsQuotedPrintable(const QByteArray& line)
{
    const qsizetype colon = valueColon(line);
    // Looks at the head alone, so that a value which merely mentions the word does not switch on
    // the joining of soft breaks.
    return containsCaseInsensitive(QByteArrayView(line).first(colon < 0 ? line.size() : colon), "QUOTED-PRINTABLE");
}

// One logical line; false for a line that is no content line.
bool parseLine(const QByteArray& line, VCardProperty* property)
{
    const qsizetype colon = valueColon(line);
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    QByteArray name = head.front().trimmed();
    // item1.TEL gives the group item1 and the name TEL.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        property->group = QString::fromUtf8(name.left(dot));
        name = name.mid(dot + 1);
    }
    if (name.isEmpty())
        return false;
    property->name = QString::fromUtf8(name).toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray param = head[i].trimmed();
        if (param.isEmpty())
            continue;
        const qsizetype eq = param.indexOf('=');
        QString key;
        QStringList values;
        if (eq < 0) {
            // vCard 2.1 writes types and encodings without a name.
            const QByteArray upper = param.toUpper();
            key = isBareEncoding(upper) ? QStringLiteral("ENCODING") : QStringLiteral("TYPE");
            values.append(QString::fromUtf8(param));
        } else {
            key = QString::fromUtf8(param.left(eq).trimmed()).toUpper();
            // TYPE=home,work and TYPE="home,work" both give two values: the outer split leaves a
            // quoted list whole, and the inner one parts it once the quotes are gone.
            for (const QByteArray& v : splitOutsideQuotes(param.mid(eq + 1), ','))
                for (const QByteArray& inner : unquote(v).split(','))
                    values.append(QString::fromUtf8(inner.trimmed()));
        }
        if (key == QLatin1String("TYPE"))
            for (const QString& v : std::as_const(values))
                property->types.append(v.toLower());
        property->addParam(key, values);
    }

    QByteArray raw = line.mid(colon + 1);
    const QString encoding = property->param(QStringLiteral("ENCODING")).toUpper();
    // The escapes are undone before the charset conversion, because one character may be spread
    // over several of them. Other encodings, BASE64 among them, keep their encoded text in the
    // value.
    if (encoding == QLatin1String("QUOTED-PRINTABLE"))
        raw = decodeQuotedPrintable(raw);
    property->value = CharsetConverter::toUnicode(raw, property->param(QStringLiteral("CHARSET")));
    return true;
}

bool isBoundary(const VCardProperty& p, const char* name)
{
    return p.name == QLatin1String(name) && p.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

// Collects logical lines into cards. m_depth counts the BEGINs still open: 0 is outside a card, 1
// inside one, more inside a nested one. A card enters the book when its END brings the count back
// to 0.
class BookBuilder {
public:
    // The version in effect decides how folded lines join: 2.1 keeps the blank.
    bool isVersion21() const { return m_depth > 0 && m_card.version.startsWith(QLatin1String("2.")); }

    void line(const QByteArray& logical)
    {
        VCardProperty p;
        if (!parseLine(logical, &p))
            return;
        if (isBoundary(p, "BEGIN")) {
            if (m_depth++ == 0) {
                m_card = VCard();
                m_begin = m_lineNumber;
            }
            return;
        }
        // This also drops a stray END, so m_depth cannot fall below zero.
        if (m_depth == 0)
            return;
        if (isBoundary(p, "END")) {
            if (--m_depth == 0) {
                m_card.properties.shrink_to_fit(); // thousands of cards: no room to grow
                m_book.cards.push_back(std::move(m_card));
            }
            return;
        }
        if (m_depth > 1)
            return; // a card nested in another (AGENT of 2.1) is not a contact of its own
        if (p.name == QLatin1String("VERSION"))
            m_card.version = p.value.trimmed();
        m_card.properties.push_back(std::move(p));
    }

    void setLineNumber(int n) { m_lineNumber = n; }

    // Moves the book out, so the builder is spent afterwards. A card still open is left out and
    // reported by its first line.
    VCardBook finish()
    {
        if (m_depth > 0)
            m_book.warnings.append(QStringLiteral("the card begun on line %1 has no end; passed over").arg(m_begin));
        return std::move(m_book);
    }

private:
    VCardBook m_book;
    VCard m_card;
    int m_depth = 0;
    int m_begin = 0;
    int m_lineNumber = 0;
};

} // namespace

VCardBook VCardParser::read(const QString& path)
{
    const std::optional<QByteArray> text = readFileIfPresent(path);
    if (!text)
        return {};
    return parse(*text, path);
}

// Blank input gives an empty book, while text without BEGIN:VCARD throws Error; name serves that
// message alone.
VCardBook VCardParser::parse(const QByteArray& input, const QString& name)
{
    QByteArray text = input;
    if (text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3);
    } else if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        // Some Windows tools export in UTF-16 with a byte-order mark.
        QStringDecoder decode(text.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = QString(decode(text.mid(2))).toUtf8();
    }
    if (text.trimmed().isEmpty())
        return {};
    if (!containsCaseInsensitive(text, "BEGIN:VCARD"))
        throw Error(QStringLiteral("%1 is not a vCard file").arg(name));

    BookBuilder builder;
    QByteArray current;
    bool currentIsQp = false;
    int lineNumber = 0;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Includes pos == n: text ending in a line break gets a last empty line, which sends off the
    // pending one. Without a final break the call after the loop does that.
    while (pos <= n) {
        // Lines end in CR LF, LF or CR alone.
        qsizetype end = pos;
        while (end < n && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QByteArray physical = text.mid(pos, end - pos);
        ++lineNumber;
        // Taken as two breaks, CR LF would yield an empty line in between and part a folded line
        // from its beginning.
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;

        // Tested before folding, since a blank at the start of the next line is then part of the
        // text: "ab=" and " cd" give "ab cd".
        if (!current.isEmpty() && currentIsQp && current.endsWith('=')) {
            // A soft line break of quoted-printable.
            current.chop(1);
            current.append(physical);
            continue;
        }
        // From "ab" and " cd", version 2.1 makes "ab cd" and the others "abcd".
        if (!current.isEmpty() && !physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t')) {
            current.append(builder.isVersion21() ? physical : physical.mid(1));
            continue;
        }
        // A line is complete only once the next one proves not to continue it. It goes out before
        // setLineNumber, so that a BEGIN is recorded with its own line number.
        if (!current.isEmpty())
            builder.line(current);
        current = physical;
        builder.setLineNumber(lineNumber);
        currentIsQp = !current.isEmpty() && headIsQuotedPrintable(current);
    }
    if (!current.isEmpty())
        builder.line(current);
    return builder.finish();
}
