/*
 * Reads vCard bytes and hands each finished card to a callback. parse() brings the text to UTF-8
 * where a UTF-16 mark asks for it, joins physical lines into logical ones and passes these to a
 * CardBuilder; that splits them with parseLine, follows BEGIN and END, and calls back at the
 * outermost END. The joining depends on the builder's state, since the version of the card being
 * read decides how a fold is undone, so lines have to reach the builder in file order. The
 * overloads that return a VCardBook are the same path with a callback that collects.
 */
#include "formats/vcard/VCardParser.h"

#include "base/Error.h"
#include "base/fs/FileContents.h"
#include "base/text/CharsetConverter.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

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

// Works on bytes, not characters: "=C3=A9" becomes the two bytes C3 A9, which are one letter only
// once the character set is applied. A "=" without two hex digits after it is kept as written.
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

// Calls f with each part of the text between separators that stand outside
// double quotes.
template <typename F> void forEachOutsideQuotes(QByteArrayView text, char separator, F f)
{
    // f is called at least once, with an empty part for an empty text. The parts are views into
    // `text`, and after a quote that is never closed the rest is a single part.
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            f(text.sliced(from, i - from));
            from = i + 1;
        }
    }
    f(text.sliced(from));
}

// Calls f with each part of the text between separators.
template <typename F> void forEachPart(QByteArrayView text, char separator, F f)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, from)) {
        f(text.sliced(from, at - from));
        from = at + 1;
    }
    f(text.sliced(from));
}

// The upper-case name as a shared text: the names every card repeats are made
// once, not once per line.
QString upperCaseName(QByteArrayView name)
{
    static constexpr const char* spellings[]
        = { "BEGIN", "END", "VERSION", "FN", "N", "ORG", "TITLE", "EMAIL", "TEL", "ADR", "KIND", "TYPE", "ENCODING",
              "CHARSET", "PREF", "VALUE", "UID", "NOTE", "BDAY", "URL", "PHOTO", "REV", "PRODID" };
    // Built once, in the order of `spellings`: the exact comparison below uses one index for both
    // lists. Returning an entry shares its text instead of allocating a new one.
    static const std::vector<QString> known = [] {
        std::vector<QString> texts;
        for (const char* spelling : spellings)
            texts.push_back(QString::fromLatin1(spelling));
        return texts;
    }();
    // Names are mostly written in upper case already.
    for (size_t i = 0; i < known.size(); ++i)
        if (known[i].size() == name.size() && std::equal(name.begin(), name.end(), spellings[i]))
            return known[i];
    // An ASCII name only: a byte of a multi-byte character never equals a letter.
    for (const QString& k : known)
        if (k.size() == name.size() && QLatin1String(name.data(), name.size()).compare(k, Qt::CaseInsensitive) == 0)
            return k;
    // Other names, such as extensions, get a text of their own each time.
    return QString::fromUtf8(name).toUpper();
}

// Only `text` is folded to upper case, so the word has to be given in upper case already.
bool containsCaseInsensitive(QByteArrayView text, QByteArrayView upperCaseWord)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return std::search(text.begin(), text.end(), upperCaseWord.begin(), upperCaseWord.end(), [&](char a, char b) {
        return upper(a) == b;
    }) != text.end();
}

QByteArrayView unquoted(QByteArrayView v)
{
    v = v.trimmed();
    // The length test keeps a lone quote, which both starts and ends the value, from being cut to
    // a negative length.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.sliced(1, v.size() - 2);
    return v;
}

// A parameter value as a text; the types every card repeats are made once.
QString parameterText(QByteArrayView value)
{
    // The comparison is exact and the spelling is kept, which is why words stand here in both
    // cases; parseLine makes the lower-case copies for `types`.
    static const QString known[]
        = { QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("cell"), QStringLiteral("voice"),
              QStringLiteral("fax"), QStringLiteral("pref"), QStringLiteral("internet"), QStringLiteral("WORK"),
              QStringLiteral("HOME"), QStringLiteral("CELL"), QStringLiteral("VOICE"), QStringLiteral("FAX"),
              QStringLiteral("PREF"), QStringLiteral("INTERNET"), QStringLiteral("utf-8"), QStringLiteral("UTF-8") };
    for (const QString& k : known)
        if (k.size() == value.size() && QLatin1String(value.data(), value.size()) == k)
            return k;
    return QString::fromUtf8(value);
}

// Position of the colon that ends the name and parameters, or -1. Colons inside double quotes are
// skipped, so in a head like TEL;X="a:b" the one between a and b does not start the value.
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

// Looks for the word anywhere in the head, which covers both ENCODING=QUOTED-PRINTABLE and the
// bare form of 2.1. Without a colon the whole line counts as head.
bool headIsQuotedPrintable(const QByteArray& line)
{
    const qsizetype colon = valueColon(line);
    return containsCaseInsensitive(QByteArrayView(line).first(colon < 0 ? line.size() : colon), "QUOTED-PRINTABLE");
}

// One logical line; false for a line that is no content line.
bool parseLine(const QByteArray& line, VCardProperty* property)
{
    const qsizetype colon = valueColon(line);
    // Zero is refused as well as -1: a line that starts with its colon has no name.
    if (colon <= 0)
        return false;
    bool first = true;
    // The callback cannot stop the splitting, so this flag makes it ignore the remaining parts
    // once the name turns out empty.
    bool named = true;
    forEachOutsideQuotes(QByteArrayView(line).first(colon), ';', [&](QByteArrayView part) {
        if (first) {
            first = false;
            QByteArrayView name = part.trimmed();
            // Cut at the last dot, so "item1.TEL" gives group "item1" and name "TEL".
            const qsizetype dot = name.lastIndexOf('.');
            if (dot >= 0) {
                property->group = QString::fromUtf8(name.first(dot));
                name = name.sliced(dot + 1);
            }
            named = !name.isEmpty();
            if (named)
                property->name = upperCaseName(name);
            return;
        }
        if (!named)
            return;
        const QByteArrayView param = part.trimmed();
        if (param.isEmpty())
            return;
        const qsizetype eq = param.indexOf('=');
        QString key;
        QStringList values;
        if (eq < 0) {
            // vCard 2.1 writes types and encodings without a name.
            const QByteArray upper = param.toByteArray().toUpper();
            // "TEL;HOME;FAX" yields two bare words, which addParam gathers as the TYPE values HOME
            // and FAX; a bare "BASE64" is filed under ENCODING instead.
            key = isBareEncoding(upper) ? QStringLiteral("ENCODING") : QStringLiteral("TYPE");
            values.append(QString::fromUtf8(param));
        } else {
            key = upperCaseName(param.first(eq).trimmed());
            // Split twice, because a quoted value may itself hold a list: TYPE="work,voice",pref
            // is first cut into "work,voice" and pref, then the unquoted first part into work and
            // voice.
            forEachOutsideQuotes(param.sliced(eq + 1), ',', [&values](QByteArrayView v) {
                forEachPart(unquoted(v), ',',
                    [&values](QByteArrayView inner) { values.append(parameterText(inner.trimmed())); });
            });
        }
        // `types` gets lower-case copies for hasType, while `params` keeps the spelling of the
        // file.
        if (key == u"TYPE")
            for (const QString& v : std::as_const(values))
                property->types.append(v.toLower());
        property->addParam(key, values);
    });
    if (!named)
        return false;

    const QByteArrayView rawView = QByteArrayView(line).sliced(colon + 1);
    // Most values have no parameters and are UTF-8 already.
    if (property->params.empty() && rawView.isValidUtf8()) {
        property->value = QString::fromUtf8(rawView);
        return true;
    }
    QByteArray raw = rawView.toByteArray();
    // Only quoted-printable is undone here; a base64 value stays as its encoded text. The decoding
    // comes before the character set, because CHARSET describes the decoded bytes.
    const QString encoding = property->param(QStringLiteral("ENCODING")).toUpper();
    if (encoding == QLatin1String("QUOTED-PRINTABLE"))
        raw = decodeQuotedPrintable(raw);
    property->value = CharsetConverter::toUnicode(raw, property->param(QStringLiteral("CHARSET")));
    return true;
}

// BEGIN or END of something other than a VCARD is no boundary and counts as an ordinary property.
bool isBoundary(const VCardProperty& p, QStringView name)
{
    return p.name == name && p.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

// Collects the properties of one card at a time and reuses the same VCard for the next. It keeps
// only a reference to the callback, which therefore has to outlive the builder.
class CardBuilder {
public:
    explicit CardBuilder(const std::function<void(VCard&)>& onCard)
        : m_onCard(onCard)
    {
    }

    // The version in effect decides how folded lines join: 2.1 keeps the blank.
    bool isVersion21() const { return m_depth > 0 && m_card.version.startsWith(QLatin1String("2.")); }

    void line(const QByteArray& logical)
    {
        VCardProperty p;
        if (!parseLine(logical, &p))
            return;
        if (isBoundary(p, u"BEGIN")) {
            // Only the outermost BEGIN resets the card; an inner one just raises the depth, so
            // that its END is not taken for the end of the outer card.
            if (m_depth++ == 0) {
                // The card before keeps its room, unless it was taken.
                m_card.version.clear();
                m_card.properties.clear();
                m_begin = m_lineNumber;
            }
            return;
        }
        // Lines outside any card are dropped. This also stops a stray END from taking the depth
        // below zero.
        if (m_depth == 0)
            return;
        if (isBoundary(p, u"END")) {
            // The callback gets the card itself and may move from it; the next outermost BEGIN
            // clears whatever is left.
            if (--m_depth == 0)
                m_onCard(m_card);
            return;
        }
        if (m_depth > 1)
            return; // a card nested in another (AGENT of 2.1) is not a contact of its own
        // Set as soon as the line is read, since isVersion21() needs it for the folds that follow.
        // VERSION also stays among the properties.
        if (p.name == u"VERSION")
            m_card.version = p.value.trimmed();
        m_card.properties.push_back(std::move(p));
    }

    void setLineNumber(int n) { m_lineNumber = n; }

    // To be called after the last line. A card still open then has not been passed to the
    // callback, and the warning names the line of its outermost BEGIN.
    QStringList finish()
    {
        if (m_depth > 0)
            return { QStringLiteral("the card begun on line %1 has no end; passed over").arg(m_begin) };
        return {};
    }

private:
    const std::function<void(VCard&)>& m_onCard;
    VCard m_card;
    int m_depth = 0;
    int m_begin = 0;
    int m_lineNumber = 0;
};

// A card kept in a book: thousands of cards, so no room to grow.
void keep(VCardBook& book, VCard& card)
{
    card.properties.shrink_to_fit();
    book.cards.push_back(std::move(card));
}

} // namespace

VCardBook VCardParser::read(const QString& path)
{
    VCardBook book;
    book.warnings = read(path, [&book](VCard& card) { keep(book, card); });
    return book;
}

QStringList VCardParser::read(const QString& path, const std::function<void(VCard&)>& onCard)
{
    const std::optional<QByteArray> text = readFileIfPresent(path);
    // A file that is not there reads like an empty one: no cards and no warnings.
    if (!text)
        return {};
    return parse(*text, path, onCard);
}

VCardBook VCardParser::parse(const QByteArray& text, const QString& name)
{
    VCardBook book;
    book.warnings = parse(text, name, [&book](VCard& card) { keep(book, card); });
    return book;
}

QStringList VCardParser::parse(const QByteArray& input, const QString& name, const std::function<void(VCard&)>& onCard)
{
    QByteArray text = input;
    if (text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3);
    } else if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        // Some Windows tools export in UTF-16 with a byte-order mark.
        QStringDecoder decode(text.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The two bytes of the mark are cut off first. The result is UTF-8 because everything
        // below searches for single bytes such as CR, ";" and ":".
        text = QString(decode(text.mid(2))).toUtf8();
    }
    // Blank input is a valid file without cards, so it has to be let through before the test that
    // throws.
    if (text.trimmed().isEmpty())
        return {};
    if (!containsCaseInsensitive(text, "BEGIN:VCARD"))
        throw Error(QStringLiteral("%1 is not a vCard file").arg(name));

    CardBuilder builder(onCard);
    // One buffer for the logical line, reused from line to line.
    QByteArray current;
    bool currentIsQp = false;
    int lineNumber = 0;
    const char* const data = text.constData();
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Runs once more at pos == n, so a text that ends in a line break gives a final empty line,
    // which flushes the line before it. Since pos then becomes n + 1, the loop ends.
    while (pos <= n) {
        // Lines end in CR LF, LF or CR alone.
        qsizetype end = n;
        if (pos < n) {
            const size_t left = size_t(n - pos);
            const char* cr = static_cast<const char*>(std::memchr(data + pos, '\r', left));
            // LF is looked for only in front of the CR found, so if there is one it is the nearer
            // of the two.
            const char* lf
                = static_cast<const char*>(std::memchr(data + pos, '\n', cr ? size_t(cr - data - pos) : left));
            if (lf || cr)
                end = (lf ? lf : cr) - data;
        }
        const QByteArrayView physical(data + pos, end - pos);
        ++lineNumber;
        // CR LF is stepped over as one break; taken as two, it would put an empty line between a
        // line and its continuation and double the line numbers.
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;

        // Tested before folding, because a blank at the start of the next line belongs to the
        // value here: "a=" followed by " b" gives "a b" in every version.
        if (!current.isEmpty() && currentIsQp && current.endsWith('=')) {
            // A soft line break of quoted-printable.
            current.chop(1);
            current.append(physical);
            continue;
        }
        // A continuation needs a line to continue, so after an empty line a leading blank starts a
        // new logical line. "NOTE:ab" and " cd" join to "NOTE:abcd", or to "NOTE:ab cd" in version
        // 2.1.
        if (!current.isEmpty() && !physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t')) {
            current.append(builder.isVersion21() ? physical : physical.sliced(1));
            continue;
        }
        if (!current.isEmpty())
            builder.line(current);
        current.resize(0);
        current.append(physical);
        // Set only after the finished line has gone to the builder, so the builder's number is the
        // one on which its logical line began, not the one where the end was noticed.
        builder.setLineNumber(lineNumber);
        currentIsQp = !current.isEmpty() && headIsQuotedPrintable(current);
    }
    // Without a line break at the end of the text the last line, often END:VCARD, is still waiting
    // here.
    if (!current.isEmpty())
        builder.line(current);
    return builder.finish();
}
