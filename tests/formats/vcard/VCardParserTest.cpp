/*
 * Checks how VCardParser turns the bytes of a contacts file into cards with properties, and what
 * it does with input it cannot use. Most tests go through parse() with bytes in memory or read()
 * with a path, both giving a book of cards and warnings; another form of parse() hands each card
 * to a callback and returns the warnings alone. Values are compared after decoding, through text()
 * and components(). An unfinished card costs a warning, while content of another kind raises
 * Error. The tests share no state, so their order does not matter.
 */
#include "formats/vcard/VCardParser.h"
#include "base/Error.h"
#include "base/text/CharsetConverter.h"
#include "outlook/OutlookTestSupport.h"

#include <QRandomGenerator>

using namespace outlooktest;

namespace {

// The reference points into the card, so the card must outlive it. A missing property throws
// rather than yielding null: GoogleTest reports the exception as a failure of that one test, where
// a null dereference would end the whole run. Further properties of the same name are not looked
// for.
const VCardProperty& only(const VCard& card, const char* name)
{
    const VCardProperty* p = card.first(QString::fromLatin1(name));
    if (!p)
        throw std::runtime_error(std::string("no ") + name);
    return *p;
}

} // namespace

TEST(VCardParser, ReadsContentLinesOfEveryVersion)
{
    // One card per line style; CR LF, LF and CR alone as line ends.
    const QByteArray text
        = "BEGIN:VCARD\r\nVERSION:3.0\r\n"
          "item1.TEL;TYPE=work,voice;type=PREF:+1 555\r\n"
          "ADR;TYPE=\"home,postal\";LABEL=\"a;b:c\":;;Street;Town;;123;\r\n"
          "NOTE:folded\r\n  over\r\n\t lines\r\n"
          "X-EMPTY:\r\n"
          "this line has no colon and is passed over\r\n"
          "END:VCARD\r\n"
          "BEGIN:VCARD\nVERSION:2.1\nTEL;HOME;FAX;QUOTED-PRINTABLE:+49=2030\nNOTE:folded\n in 2.1\nEND:VCARD\n"
          "begin:vcard\rversion:4.0\rfn:Lower Case\rend:vcard\r";
    const VCardBook book = VCardParser::parse(text);
    ASSERT_EQ(book.cards.size(), size_t(3));

    const VCard& a = book.cards[0];
    const VCardProperty& tel = only(a, "TEL");
    EXPECT_EQ(tel.group, QStringLiteral("item1"));
    // The comma list and the second TYPE parameter end up in one list, in the order written and in
    // lower case.
    EXPECT_EQ(tel.types, (QStringList { QStringLiteral("work"), QStringLiteral("voice"), QStringLiteral("pref") }));
    EXPECT_EQ(tel.text(), QStringLiteral("+1 555"));
    const VCardProperty& adr = only(a, "ADR");
    // Quotes do not stop TYPE from being split at its comma, yet they shield the semicolon and
    // colon of LABEL, so the value starts only at the colon after the closing quote.
    EXPECT_EQ(adr.types, (QStringList { QStringLiteral("home"), QStringLiteral("postal") }));
    EXPECT_EQ(adr.param(QStringLiteral("LABEL")), QStringLiteral("a;b:c"));
    // Six semicolons make seven parts; the empty ones, the last included, must stay or the later
    // fields would shift.
    EXPECT_EQ(adr.components(),
        (QStringList { QString(), QString(), QStringLiteral("Street"), QStringLiteral("Town"), QString(),
            QStringLiteral("123"), QString() }));
    // 3.0 and 4.0 unfold by dropping the line break and one blank.
    EXPECT_EQ(only(a, "NOTE").text(), QStringLiteral("folded over lines"));
    // only() throws when the property is missing, so this also shows that an empty value does not
    // drop its line.
    EXPECT_EQ(only(a, "X-EMPTY").text(), QString());

    const VCard& b = book.cards[1];
    EXPECT_EQ(b.version, QStringLiteral("2.1"));
    const VCardProperty& fax = only(b, "TEL");
    // Version 2.1 allows parameters without a name: HOME and FAX count as types, QUOTED-PRINTABLE
    // as the encoding.
    EXPECT_EQ(fax.types, (QStringList { QStringLiteral("home"), QStringLiteral("fax") }));
    EXPECT_EQ(fax.param(QStringLiteral("ENCODING")), QStringLiteral("QUOTED-PRINTABLE"));
    // An escape takes exactly two hex digits: =20 is a blank and the 30 after it is plain text.
    EXPECT_EQ(fax.text(), QStringLiteral("+49 30"));
    // 2.1 folds at a blank and keeps it.
    EXPECT_EQ(only(b, "NOTE").text(), QStringLiteral("folded in 2.1"));

    EXPECT_EQ(only(book.cards[2], "FN").text(), QStringLiteral("Lower Case"));
}

TEST(VCardParser, UndoesEscapesAndSplitsStructuredValues)
{
    // text() only undoes the escapes, while components() must split before undoing them: a\;b;c
    // reads a;b;c as text, where the two semicolons look alike, but gives the parts "a;b" and "c".
    // In back\\;slash the backslash pair is used up first, so the semicolon separates. An unknown
    // escape such as \t keeps its backslash, and an empty value has one empty part, not none.
    const struct {
        const char* value;
        const char* text;
        QStringList components;
    } cases[] = {
        { "a\\,b", "a,b", { QStringLiteral("a,b") } },
        { "a\\;b;c", "a;b;c", { QStringLiteral("a;b"), QStringLiteral("c") } },
        { "one\\ntwo\\Nthree", "one\ntwo\nthree", { QStringLiteral("one\ntwo\nthree") } },
        { "back\\\\;slash", "back\\;slash", { QStringLiteral("back\\"), QStringLiteral("slash") } },
        { "C:\\temp", "C:\\temp", { QStringLiteral("C:\\temp") } },
        { "trailing\\", "trailing\\", { QStringLiteral("trailing\\") } },
        { ";;", ";;", { QString(), QString(), QString() } },
        { "a;;b c", "a;;b c", { QStringLiteral("a"), QString(), QStringLiteral("b c") } },
        { "", "", { QString() } },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        VCardProperty p;
        p.value = QString::fromUtf8(k.value);
        EXPECT_EQ(p.text(), QString::fromUtf8(k.text));
        EXPECT_EQ(p.components(), k.components);
        // One part alone is the same part, and past the last there is none.
        for (qsizetype i = 0; i <= k.components.size(); ++i)
            EXPECT_EQ(p.component(i), k.components.value(i)) << i;
    }
}

TEST(VCardParser, DecodesQuotedPrintableAndCharacterSets)
{
    const VCardBook book = VCardParser::read(fixture(QStringLiteral("v21.vcf")));
    ASSERT_EQ(book.cards.size(), size_t(2));
    const VCard& joerg = book.cards[0];
    EXPECT_EQ(only(joerg, "FN").text(), QStringLiteral("Jörg Müller"));
    // A soft line break joins the lines; the encoded CR LF stays in the value.
    EXPECT_EQ(only(joerg, "ADR").components().value(2), QStringLiteral("Hauptstraße 1\r\nHinterhaus"));
    EXPECT_EQ(only(joerg, "NOTE").text(), QStringLiteral("A note that runs over two lines"));
    EXPECT_EQ(only(book.cards[1], "FN").text(), QStringLiteral("René Dupré")); // ISO-8859-1

    // The literals are broken before the "e" because a hex escape takes in every hex digit that
    // follows, so \x9F and e would merge. A lone E9 at the end opens a UTF-8 sequence that is
    // never completed, which is what sends "Caf\xE9" to the fallback.
    const struct {
        QByteArray bytes;
        const char* charset;
        QString expected;
    } cases[] = {
        { "Gr\xC3\xBC\xC3\x9F"
          "e",
            "UTF-8", QStringLiteral("Grüße") },
        { "Gr\xFC\xDF"
          "e",
            "ISO-8859-1", QStringLiteral("Grüße") },
        { "\x80 5", "windows-1252", QStringLiteral("€ 5") },
        { "\xF0\xD2\xC9\xD7\xC5\xD4", "KOI8-R", QStringLiteral("Привет") },
        // No charset: UTF-8, or Windows-1252 when the bytes are not UTF-8.
        { "Caf\xC3\xA9", "", QStringLiteral("Café") },
        { "Caf\xE9", "", QStringLiteral("Café") },
        { "Caf\xE9", "NO-SUCH-SET", QStringLiteral("Café") },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.charset);
        EXPECT_EQ(CharsetConverter::toUnicode(k.bytes, QString::fromLatin1(k.charset)), k.expected);
    }
}

TEST(VCardParser, ACardWithoutEndIsPassedOverWithAWarning)
{
    const VCardBook book = VCardParser::read(fixture(QStringLiteral("truncated.vcf")));
    ASSERT_EQ(book.cards.size(), size_t(1));
    EXPECT_EQ(only(book.cards[0], "FN").text(), QStringLiteral("Complete Card"));
    ASSERT_EQ(book.warnings.size(), 1);
    EXPECT_TRUE(book.warnings[0].contains(QLatin1String("the card begun on line 5 has no end; passed over")))
        << book.warnings[0].toStdString();
}

TEST(VCardParser, ACardInsideACardIsNoContactOfItsOwn)
{
    // The first END:VCARD closes the inner card alone. Were it taken for the end of the outer one,
    // TITLE would be lost to Boss.
    const QByteArray text = "BEGIN:VCARD\nVERSION:2.1\nFN:Boss\nAGENT:\nBEGIN:VCARD\nFN:Assistant\nEND:VCARD\n"
                            "TITLE:Chief\nEND:VCARD\n";
    const VCardBook book = VCardParser::parse(text);
    ASSERT_EQ(book.cards.size(), size_t(1));
    EXPECT_EQ(only(book.cards[0], "FN").text(), QStringLiteral("Boss"));
    EXPECT_EQ(only(book.cards[0], "TITLE").text(), QStringLiteral("Chief"));
}

TEST(VCardParser, FilesThatAreNoContactsRaise)
{
    QByteArray binary(64 * 1024, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (char& b : binary)
        b = char(rng.bounded(256));
    for (const QByteArray& bytes :
        { binary, QByteArray("hello\nworld\n"), fixtureBytes(QStringLiteral("mapping.ics")) })
        EXPECT_THROW(VCardParser::parse(bytes), Error);
    EXPECT_TRUE(VCardParser::parse(QByteArray()).cards.empty());

    QTemporaryDir dir;
    // This must come before the mkdir below, since both use the same path: absent it reads as
    // empty, and as a folder it exists but cannot be read.
    EXPECT_TRUE(VCardParser::read(dir.filePath(QStringLiteral("contacts.vcf"))).cards.empty());
    QDir(dir.path()).mkdir(QStringLiteral("contacts.vcf"));
    EXPECT_THROW(VCardParser::read(dir.filePath(QStringLiteral("contacts.vcf"))), Error);
}

TEST(VCardParser, BinaryInsideACardAndFiftyMegabytesNeitherCrashNorHang)
{
    QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Before\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Noise\r\n";
    QByteArray noise(1024 * 1024, '\0');
    QRandomGenerator rng(9);
    for (char& b : noise)
        b = char(rng.bounded(256));
    text.append(noise);
    // The leading line break puts END:VCARD on a line of its own whatever byte the noise ends
    // with.
    text.append("\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:After\r\nEND:VCARD\r\n");
    const VCardBook noisy = VCardParser::parse(text);
    // How the noisy card fares is left open, hence a minimum count and a look at the first and
    // last card only.
    ASSERT_GE(noisy.cards.size(), size_t(2));
    EXPECT_EQ(only(noisy.cards.front(), "FN").text(), QStringLiteral("Before"));
    EXPECT_EQ(only(noisy.cards.back(), "FN").text(), QStringLiteral("After"));

    QByteArray big = "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;QUOTED-PRINTABLE:";
    // One value of 50 MB made of soft line breaks.
    const QByteArray chunk = "=41=42=43=\r\n";
    // Each chunk is 12 bytes and decodes to ABC, so about 4.4 million lines are joined into one
    // value; copying the whole value at each join would take quadratic time. The closing "end" has
    // no trailing = and so finishes it.
    while (big.size() < 50 * 1024 * 1024)
        big.append(chunk);
    big.append("end\r\nEND:VCARD\r\n");
    const VCardBook book = VCardParser::parse(big);
    ASSERT_EQ(book.cards.size(), size_t(1));
    EXPECT_TRUE(only(book.cards[0], "NOTE").text().startsWith(QLatin1String("ABCABC")));
}

// Cards handed out one by one, each as it ends, carry their own lines only,
// whether the receiver takes their contents or only reads them.
TEST(VCardParser, HandsOutEachCardAsItEnds)
{
    for (const char* file : { "v21.vcf", "v30.vcf", "v40.vcf" }) {
        SCOPED_TRACE(file);
        const QByteArray text = fixtureBytes(QString::fromLatin1(file));
        const VCardBook book = VCardParser::parse(text);
        std::vector<VCard> read;
        // The callback copies the card and leaves it full. If a parser reused one card without
        // clearing it, the second card would arrive with the first one's properties too, and the
        // counts below would differ.
        const QStringList warnings
            = VCardParser::parse(text, QStringLiteral("contacts.vcf"), [&read](VCard& card) { read.push_back(card); });
        EXPECT_EQ(warnings, book.warnings);
        ASSERT_EQ(read.size(), book.cards.size());
        for (size_t i = 0; i < read.size(); ++i) {
            ASSERT_EQ(read[i].properties.size(), book.cards[i].properties.size()) << i;
            for (size_t j = 0; j < read[i].properties.size(); ++j) {
                EXPECT_EQ(read[i].properties[j].name, book.cards[i].properties[j].name);
                EXPECT_EQ(read[i].properties[j].value, book.cards[i].properties[j].value);
            }
        }
    }
}
