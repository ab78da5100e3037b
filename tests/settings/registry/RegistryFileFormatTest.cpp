/*
 * Checks the text form of a registry tree in both directions: formatRegistryFile against expected
 * bytes, and parseRegistryFile against hand-made input in UTF-16 and UTF-8, including input it has
 * to refuse with an Error. Trees are built with create and setValue or come from the parser, and
 * are looked into with find, child and value, which take names in any letter case. Values keep the
 * order they were written in, while subkeys are sorted. Several tests format a tree and parse the
 * result, so the two functions must agree on each form they write.
 */
#include "settings/registry/RegistryFileFormat.h"
#include "base/Error.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Goes to both functions: it begins each heading that is written, and a heading under another root
// is refused when read.
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

// Begins with the byte order mark, then gives each unit low byte first: U+0141 becomes 41 01. A
// character beyond U+FFFF is two units in a QString and so comes out as four bytes.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Bytes 0, 1, 2 and so on, so a byte lost or doubled where a line is wrapped shows at once; 30
// gives 00 to 1d.
QByteArray counting(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

// Written by hand: header, blank line, parents before children, values in the
// order written, CR LF, hex wrapped at 80 columns with two-blank indents.
TEST(RegistryFileFormat, WritesTheExportTextByteForByte)
{
    RegistryTree tree;
    // Creates the missing parents too, each of which gets a heading of its own. The backslash at
    // the end adds no further level.
    RegistryTree::Node& key = tree.create(QStringLiteral("Software\\Brambleton\\Vellora\\"));
    key.setValue(QStringLiteral("LastProfile"), RegistryValue::fromString(QStringLiteral("fs")));
    // Quotes and backslashes each get a backslash in front, and the ü is written as its two UTF-8
    // bytes.
    key.setValue(QStringLiteral("Path"), RegistryValue::fromString(QStringLiteral("C:\\a \"b\" ü")));
    RegistryTree::Node& profile = tree.create(QStringLiteral("Software\\Brambleton\\Vellora\\Profile\\fs"));
    profile.setValue(QStringLiteral("Upload"), RegistryValue::fromInteger(1));
    // A dword has no sign in the file: -2 is written as its 32-bit pattern, fffffffe.
    profile.setValue(QStringLiteral("Minus"), RegistryValue::fromInteger(-2));
    // The name and "hex:" take 12 columns and each byte with its comma 3, so 22 bytes and the
    // backslash end at column 79. One byte more would pass 80, so the other 8 go to the next line.
    profile.setValue(QStringLiteral("Bytes"), RegistryValue::fromBinary(counting(30)));
    profile.setValue(QStringLiteral("Empty"), RegistryValue::fromBinary(QByteArray()));
    // An empty name is the key's default value. It is written as @ and keeps its place among the
    // others instead of going first.
    profile.setValue(QString(), RegistryValue::fromString(QStringLiteral("default")));
    // A line feed cannot stand in a quoted one-line text, so the value is written as hex(1): the
    // UTF-16 units low byte first, with a closing zero unit.
    profile.setValue(QStringLiteral("Lines"), RegistryValue::fromString(QStringLiteral("a\nb")));

    const QByteArray expected
        = QByteArray("Windows Registry Editor Version 5.00\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software]\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Brambleton]\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
                     "\"LastProfile\"=\"fs\"\r\n"
                     "\"Path\"=\"C:\\\\a \\\"b\\\" \xC3\xBC\"\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile]\r\n"
                     "\r\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\fs]\r\n"
                     "\"Upload\"=dword:00000001\r\n"
                     "\"Minus\"=dword:fffffffe\r\n"
                     "\"Bytes\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                     "  16,17,18,19,1a,1b,1c,1d\r\n"
                     "\"Empty\"=hex:\r\n"
                     "@=\"default\"\r\n"
                     "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\r\n"
                     "\r\n");
    EXPECT_EQ(formatRegistryFile(tree, kRoot), expected);
}

TEST(RegistryFileFormat, SubkeysAreWrittenSortedWithoutRegardToCase)
{
    RegistryTree tree;
    // Created out of order and in mixed case. Sorting by character code would put B2 and C before
    // a and b.
    for (const char* name : { "b", "C", "a", "B2" })
        tree.create(QStringLiteral("K\\") + QLatin1String(name));
    EXPECT_EQ(tree.find(QStringLiteral("k"))->childNames(),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B2"), QStringLiteral("C") }));
    // The root name is not part of the tree, so the same kind of tree can be written under another
    // one.
    EXPECT_EQ(formatRegistryFile(tree, QStringLiteral("HKEY_CURRENT_USER")),
        QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_CURRENT_USER\\K]\r\n\r\n"
                   "[HKEY_CURRENT_USER\\K\\a]\r\n\r\n"
                   "[HKEY_CURRENT_USER\\K\\b]\r\n\r\n"
                   "[HKEY_CURRENT_USER\\K\\B2]\r\n\r\n"
                   "[HKEY_CURRENT_USER\\K\\C]\r\n\r\n"));
}

// A file as the registry editor exports it (UTF-16LE, CR LF), edited by hand.
TEST(RegistryFileFormat, ReadsAHandWrittenUtf16File)
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n"
                                        "\r\n"
                                        "; written by hand\r\n"
                                        "[hkey_local_machine\\SOFTWARE\\Brambleton\\Vellora]\r\n"
                                        "\"LastProfile\"=\"fs\"\r\n"
                                        "@=\"root default\"\r\n"
                                        "\"Quote\" = \"say \\\"hi\\\" in C:\\\\x \\n\"\r\n"
                                        "\"Count\"=DWORD:0000002A\r\n"
                                        "\"Bytes\"=hex:01,02,\\\r\n"
                                        "    03,ff\r\n"
                                        "\"Text1\"=hex(1):48,00,c9,00,00,00\r\n"
                                        "\"Dword4\"=hex(4):2a,00,00,00\r\n"
                                        "\"Multi\"=hex(7):41,00,00,00,00,00\r\n"
                                        "\"Gone\"=\"x\"\r\n"
                                        "\"Gone\"=-\r\n"
                                        "\r\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\old]\r\n"
                                        "\"x\"=\"1\"\r\n"
                                        "[-HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\old]\r\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\Łukasz]\r\n"
                                        "\"Name\"=\"Łódź 🎄\"\r\n");
    // The first heading has the root in small letters and SOFTWARE in capitals, the later ones do
    // not; both lead into the same keys.
    const RegistryTree tree = parseRegistryFile(utf16le(text), kRoot);

    // Backslashes at either end of a path are ignored, and the letter case is free.
    const RegistryTree::Node* key = tree.find(QStringLiteral("\\Software\\brambleton\\VELLORA\\"));
    ASSERT_NE(key, nullptr);
    // The key keeps the spelling from the file, not the one it was looked up by.
    EXPECT_EQ(key->name, QStringLiteral("Vellora"));
    EXPECT_EQ(*key->value(QStringLiteral("lastprofile")), RegistryValue::fromString(QStringLiteral("fs")));
    EXPECT_EQ(*key->value(QString()), RegistryValue::fromString(QStringLiteral("root default")));
    EXPECT_EQ(
        *key->value(QStringLiteral("Quote")), RegistryValue::fromString(QStringLiteral("say \"hi\" in C:\\x \\n")));
    EXPECT_EQ(*key->value(QStringLiteral("Count")), RegistryValue::fromInteger(42));
    // The continuation line is joined whatever its indent, here four blanks where the writer uses
    // two.
    EXPECT_EQ(*key->value(QStringLiteral("Bytes")), RegistryValue::fromBinary(QByteArray("\x01\x02\x03\xff", 4)));
    // The units are 0048 and 00c9, and the closing zero unit is not part of the text.
    EXPECT_EQ(*key->value(QStringLiteral("Text1")), RegistryValue::fromString(QStringLiteral("HÉ")));
    // hex(4) holds the number low byte first, so 2a,00,00,00 is 42 and equals a value written as
    // dword.
    EXPECT_EQ(*key->value(QStringLiteral("Dword4")), RegistryValue::fromInteger(42));
    // A type with no form of its own is kept as its number and raw bytes. The length 6 is given
    // because the zeros would otherwise end the literal after "A".
    EXPECT_EQ(*key->value(QStringLiteral("Multi")), RegistryValue::fromOther(7, QByteArray("A\0\0\0\0\0", 6)));
    // A minus in place of the data deletes the value set by the line before.
    EXPECT_EQ(key->value(QStringLiteral("Gone")), nullptr);
    // The empty name in second place is the @ line. Deleting Gone leaves no gap.
    EXPECT_EQ(key->valueNames(),
        (QStringList { QStringLiteral("LastProfile"), QString(), QStringLiteral("Quote"), QStringLiteral("Count"),
            QStringLiteral("Bytes"), QStringLiteral("Text1"), QStringLiteral("Dword4"), QStringLiteral("Multi") }));
    const RegistryTree::Node* profiles = tree.find(QStringLiteral("Software\\Brambleton\\Vellora\\Profile"));
    // No heading names this key alone. It came into being as the parent of "old" and stays when
    // the [- heading removes that child.
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->childNames(), QStringList { QStringLiteral("Łukasz") });
    // Letter case is ignored beyond ASCII as well: ł finds Ł. The tree in the text is a pair of
    // UTF-16 units that has to stay together.
    EXPECT_EQ(*profiles->child(QStringLiteral("łukasz"))->value(QStringLiteral("Name")),
        RegistryValue::fromString(QStringLiteral("Łódź 🎄")));

    // Other registry types survive a save unchanged.
    const RegistryTree again = parseRegistryFile(formatRegistryFile(tree, kRoot), kRoot);
    EXPECT_EQ(*again.find(QStringLiteral("Software\\Brambleton\\Vellora"))->value(QStringLiteral("Multi")),
        RegistryValue::fromOther(7, QByteArray("A\0\0\0\0\0", 6)));
}

TEST(RegistryFileFormat, ReadsUtf8WithOrWithoutByteOrderMarkAndBareLineFeeds)
{
    const QByteArray body("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n\"T\"=\"\xC3\xA9\"\n");
    // Both inputs must give the same tree; without a byte order mark the bytes are taken as UTF-8.
    for (const QByteArray& bytes : { body, QByteArray("\xEF\xBB\xBF") + body }) {
        const RegistryTree tree = parseRegistryFile(bytes, kRoot);
        ASSERT_NE(tree.find(QStringLiteral("A")), nullptr);
        EXPECT_EQ(*tree.find(QStringLiteral("A"))->value(QStringLiteral("T")),
            RegistryValue::fromString(QStringLiteral("é")));
    }
}

TEST(RegistryFileFormat, RefusesWhatItCannotRead)
{
    // Valid up to an open key, so that whatever a case adds is the only thing that can be refused.
    const QByteArray header("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n");
    // The nine digits of "bad dword" are one more than 32 bits need. The hex continuation ends in
    // a backslash that promises a line which never comes. "odd UTF-16" has its length given
    // because of the zero byte inside; its 5 bytes leave half a unit at the end.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "empty file", QByteArray() },
        { "no header", QByteArray("[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=\"1\"\r\n") },
        { "truncated inside a text", header + "\"x\"=\"unfinish" },
        { "truncated inside a hex continuation", header + "\"x\"=hex:01,02,\\\r\n" },
        { "truncated inside a key", header + "[HKEY_LOCAL_MACHINE\\B" },
        { "garbled bytes", header + "\"x\"=\"\xFF\xFE\x80\"\r\n" },
        { "garbled line", header + "x=1\r\n" },
        { "bad dword", header + "\"x\"=dword:123456789\r\n" },
        { "bad hex byte", header + "\"x\"=hex:01,zz\r\n" },
        { "value before any key", QByteArray("Windows Registry Editor Version 5.00\r\n\"x\"=\"1\"\r\n") },
        { "key of another hive", QByteArray("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\n") },
        { "odd UTF-16", QByteArray("\xFF\xFEW\x00i", 5) },
    };
    // Not fatal, so one input wrongly accepted does not hide the cases after it.
    for (const auto& c : cases)
        EXPECT_THROW(parseRegistryFile(c.bytes, kRoot), Error) << c.what;
}

// Keys nest at most 512 levels deep, as the registry's own do.
TEST(RegistryFileFormat, NestingIsBounded)
{
    // A file with one key "depth" levels below the root and a value in it: chain(2) has the
    // heading [HKEY_LOCAL_MACHINE\k\k].
    const auto chain = [](int depth) {
        QByteArray text("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE");
        for (int i = 0; i < depth; ++i)
            text += "\\k";
        return text + "]\r\n\"x\"=\"deep\"\r\n";
    };
    const RegistryTree tree = parseRegistryFile(chain(512), kRoot);
    const RegistryTree::Node* node = &tree.root();
    int depth = 0;
    // Goes down while the only child is "k" and counts the steps. The innermost key has no
    // children, which ends the loop with "node" on it.
    for (; node->childNames() == QStringList { QStringLiteral("k") }; ++depth)
        node = node->child(QStringLiteral("k"));
    EXPECT_EQ(depth, 512);
    ASSERT_NE(node->value(QStringLiteral("x")), nullptr);
    EXPECT_EQ(node->value(QStringLiteral("x"))->text, QStringLiteral("deep"));
    try {
        parseRegistryFile(chain(513), kRoot);
        ADD_FAILURE() << "a key 513 levels deep was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("line 3: Registry key nested deeper than 512 levels"));
    }
}

// Many values and keys, with some removed and added again: the values keep the
// order they were first written, the keys their sorted order, and every one is
// found by its name in any letter case.
TEST(RegistryFileFormat, OrderSurvivesRemovals)
{
    RegistryTree tree;
    RegistryTree::Node& key = tree.create(QStringLiteral("A"));
    QStringList values;
    // The number is padded to three digits, so 7 gives v007.
    for (int i = 0; i < 100; ++i)
        key.setValue(QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0')), RegistryValue::fromInteger(i));
    for (int i = 0; i < 100; ++i) {
        // Removes every number that 3 does not divide, by a name in capitals, and leaves the 34
        // from v000 to v099.
        if (i % 3 != 0)
            EXPECT_TRUE(key.removeValue(QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'))));
        else
            values.append(QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    // v001 was among those removed, so it comes back as a new value at the end and not in its old
    // place.
    key.setValue(QStringLiteral("v001"), RegistryValue::fromInteger(-1));
    values.append(QStringLiteral("v001"));
    EXPECT_EQ(key.valueNames(), values);
    EXPECT_EQ(key.value(QStringLiteral("V099"))->integer, 99);
    EXPECT_EQ(key.value(QStringLiteral("v001"))->integer, -1);
    EXPECT_EQ(key.value(QStringLiteral("v002")), nullptr);

    const QStringList names { QStringLiteral("delta"), QStringLiteral("Alpha"), QStringLiteral("echo"),
        QStringLiteral("bravo"), QStringLiteral("Charlie") };
    // Each key holds its own name as a value, so a lookup that landed on a neighbour after the
    // removals would show.
    for (const QString& name : names)
        tree.create(QStringLiteral("B\\") + name).setValue(QStringLiteral("n"), RegistryValue::fromString(name));
    EXPECT_TRUE(tree.remove(QStringLiteral("b\\ALPHA")));
    EXPECT_TRUE(tree.remove(QStringLiteral("B\\charlie")));
    const RegistryTree::Node* parent = tree.find(QStringLiteral("B"));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->childNames(),
        (QStringList { QStringLiteral("bravo"), QStringLiteral("delta"), QStringLiteral("echo") }));
    // The names asked for differ in case from those stored, so both sides are made small before
    // they are compared.
    for (const QString& name : { QStringLiteral("BRAVO"), QStringLiteral("delta"), QStringLiteral("Echo") })
        EXPECT_EQ(parent->child(name)->value(QStringLiteral("n"))->text.toLower(), name.toLower());
    const RegistryTree reread = parseRegistryFile(formatRegistryFile(tree, kRoot), kRoot);
    // The whole tree has to survive, the renewed v001 among it: its -1 is written as ffffffff and
    // must be read as -1 again.
    EXPECT_TRUE(reread == tree);
}
