/*
 * Saves and loads named profile values through saveProfile and loadProfile, with a hive file in a
 * temporary folder between them, and checks both the exact bytes of the file and the values handed
 * back. The fixture puts a scripted dialog in place for the time of a test, so a load without a
 * name runs without a window. Loaded values are turned into "name=value" lines before they are
 * compared, and the order of those lines counts. kValuesToRead is the request behind each load, so
 * its order decides where a failed read stops.
 */
#include "settings/ProfileStore.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/ScriptedDialogs.h"
#include "settings/DataProtection.h"
#include "settings/ProfileHive.h"
#include "settings/registry/RegistryHive.h"

#include "QtPrinters.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The store on its own: plain named values in a real hive file, no window.

namespace {

using Kind = ProfileValueKind;

// One value of each kind, and a text with its own text for empty.
const std::vector<ProfileValueToRead> kValuesToRead = {
    { "FTPHostName", Kind::Text },
    { "FTPPassword", Kind::Password },
    { "Upload", Kind::Flag },
    { "TimeInterval", Kind::Text, "30" },
    { "FromTime", Kind::Time },
    { "Interval", Kind::Integer },
};

ProfileValue text(const char* name, const QString& text, Kind kind = Kind::Text)
{
    return { .name = name, .kind = kind, .text = text };
}

ProfileValue number(const char* name, Kind kind, qint32 value)
{
    return { .name = name, .kind = kind, .integer = value };
}

// A TDateTime here is a fraction of a day: 08:15 is 8.25 / 24 = 0.34375.
ProfileValue time(const char* name, TDateTime value)
{
    return { .name = name, .kind = Kind::Time, .dateTime = value };
}

// "name=value" lines, for readable differences.
QStringList shown(const std::vector<ProfileValue>& values)
{
    QStringList lines;
    for (const ProfileValue& v : values) {
        switch (v.kind) {
        case Kind::Text:
        case Kind::Password:
            // A password is listed in clear, so a test sees whether it was unsealed and not just
            // that it was there.
            lines << v.name + "=" + v.text;
            break;
        case Kind::Flag:
        case Kind::Integer:
            // The number is listed as loading delivered it, not as on or off. A stored flag of 5
            // that shows as "Upload=1" was therefore brought to 1 by the load.
            lines << v.name + "=" + QString::number(v.integer);
            break;
        case Kind::Time:
            // 17 significant digits tell any two doubles apart, so a time that changed on its way
            // through the file cannot look equal.
            lines << v.name + "=" + QString::number(v.dateTime, 'g', 17);
            break;
        }
    }
    return lines;
}

// Each test has its own folder and its own dialog script, so neither stored profiles nor queued
// answers pass from one test to the next.
class ProfileStoreFixture : public ::testing::Test {
protected:
    void SetUp() override { setDialogs(&scripted); }
    // setDialogs was given the address of a member, so the pointer is taken back before the
    // fixture is destroyed.
    void TearDown() override { setDialogs(nullptr); }

    QString hivePath() const { return dir.filePath("registry/HKLM.reg"); }
    // A new object over the same path at each call: what a test saves and later loads shares only
    // the path.
    RegistryHive hive() const { return RegistryHive("HKEY_LOCAL_MACHINE", hivePath()); }

    struct Loaded {
        // Tells a load that was cancelled from one that handed over an empty list; values is empty
        // in both cases.
        bool reached = false; // the values were handed over
        QString initials;
        QStringList values;
    };
    Loaded load(const QString& name, const RegistryHive& from)
    {
        Loaded loaded;
        // The callbacks write into the local "loaded" by reference, so they have to run before
        // loadProfile returns.
        loadProfile(from, name, kValuesToRead,
            ProfileLoadTarget {
                .setInitials = [&](const QString& initials) { loaded.initials = initials; },
                .applyValues =
                    [&](const std::vector<ProfileValue>& values) {
                        loaded.reached = true;
                        loaded.values = shown(values);
                    },
            });
        return loaded;
    }
    Loaded load(const QString& name) { return load(name, hive()); }

    QTemporaryDir dir;
    ScriptedDialogs scripted;
};

using ProfileStore = ProfileStoreFixture;

// The sealed password is new random bytes at every save.
QByteArray withSealedPasswordMarked(const QByteArray& text)
{
    // Takes pairs of hex digits with a comma after each but the last, and allows a backslash, CR
    // LF and two blanks after a comma, where a long value is wrapped. A password stored as quoted
    // text does not match and so stays visible in the comparison.
    static const QRegularExpression sealed(R"("FTPPassword"=hex:([0-9a-f]{2},(\\\r\n  )?)*[0-9a-f]{2}\r\n)");
    return QString::fromUtf8(text).replace(sealed, "\"FTPPassword\"=<sealed>\r\n").toUtf8();
}

} // namespace

// Written in the order given, under the initials after the name rule; read
// back in the order asked.
TEST_F(ProfileStore, StoresPlainValuesInTheOrderGivenAndReadsThemBack)
{
    const TDateTime quarterPastEight = encodeTime(8, 15, 0, 0);
    // "../F.S" is stored as "fs": the name rule drops the dots and the slash and makes the letters
    // small. The time's eight bytes in the file are the double 0.34375, lowest byte first, which
    // ends in d6,3f.
    saveProfile(hive(), "../F.S",
        { text("FTPHostName", "ftp.example.org"), number("Upload", Kind::Flag, 1),
            number("Interval", Kind::Integer, 15), text("FTPPassword", "s3cret pass", Kind::Password),
            time("FromTime", quarterPastEight), text("TimeInterval", "60") });

    const QByteArray saved = hiveBytes(hivePath());
    EXPECT_EQ(withSealedPasswordMarked(saved),
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
        "\"Profiles\"=\"fs\"\r\n"
        "\"LastProfile\"=\"fs\"\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile]\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\fs]\r\n"
        "\"FTPHostName\"=\"ftp.example.org\"\r\n"
        "\"Upload\"=dword:00000001\r\n"
        "\"Interval\"=dword:0000000f\r\n"
        "\"FTPPassword\"=<sealed>\r\n"
        "\"FromTime\"=hex:00,00,00,00,00,00,d6,3f\r\n"
        "\"TimeInterval\"=\"60\"\r\n"
        "\r\n");
    // Looks through the bytes as saved, because the marked text no longer holds what stood in the
    // password's line.
    EXPECT_FALSE(saved.contains("s3cret"));

    const Loaded loaded = load("fs");
    EXPECT_EQ(loaded.initials, "fs");
    // The order is that of kValuesToRead, not of the save: the password was saved fourth and comes
    // back second.
    EXPECT_EQ(loaded.values,
        QStringList({ "FTPHostName=ftp.example.org", "FTPPassword=s3cret pass", "Upload=1", "TimeInterval=60",
            "FromTime=0.34375", "Interval=15" }));
}

// Reading goes in the order asked and stops at the first value that is absent
// where it must not be or has the wrong kind. An absent string, an absent
// password and a password that does not unseal read as empty text and go on.
TEST_F(ProfileStore, ReadingStopsAtTheFirstValueThatCannotBeRead)
{
    QTemporaryDir elsewhere;
    // Sealed with a key file in a second folder, so the bytes are a real seal but belong to
    // another key.
    const QByteArray foreign = DataProtection(elsewhere.filePath("machine.key")).seal("other-pw");
    QByteArray foreignHex;
    // The cast to uchar matters where char is signed, since a byte of 0x80 or more would otherwise
    // be a negative number. Padding turns "5" into "05", as the hex form needs two digits a byte.
    for (int i = 0; i < foreign.size(); ++i)
        foreignHex += (i ? "," : "") + QByteArray::number(uchar(foreign[i]), 16).rightJustified(2, '0');

    const QByteArray all = "\"FTPHostName\"=\"host\"\r\n"
                           "\"FTPPassword\"=\"plain-pw\"\r\n"
                           "\"Upload\"=dword:00000005\r\n"
                           "\"TimeInterval\"=\"60\"\r\n"
                           "\"FromTime\"=hex:00,00,00,00,00,00,d6,3f\r\n"
                           "\"Interval\"=dword:0000000f\r\n";
    // Gives the stored lines with one of them exchanged, or left out when "line" is empty.
    // Splitting at the line feed leaves the CR on each piece, so a kept line gets back only the
    // line feed while a new one needs CR LF.
    const auto with = [&](const QByteArray& name, const QByteArray& line) {
        QByteArray out;
        for (const QByteArray& l : all.split('\n'))
            if (!l.isEmpty())
                out += l.startsWith("\"" + name + "\"=") ? (line.isEmpty() ? QByteArray() : line + "\r\n") : l + "\n";
        return out;
    };
    // What a full read gives. The stored flag of 5 comes back as 1, and a password stored as plain
    // text is taken as it stands.
    const QStringList read = { "FTPHostName=host", "FTPPassword=plain-pw", "Upload=1", "TimeInterval=60",
        "FromTime=0.34375", "Interval=15" };
    const auto replaced = [&](int at, const QString& line) {
        QStringList r = read;
        r[at] = line;
        return r;
    };
    // read.mid(0, n) is what stands before the value at fault: Upload is third in the order asked,
    // so two values are left when it is missing. The cases with replaced() go on to the end and
    // differ in one line.
    const struct {
        const char* what;
        QByteArray values;
        QStringList expected;
    } cases[] = {
        { "every value", all, read },
        { "missing flag", with("Upload", ""), read.mid(0, 2) },
        { "missing integer, the last", with("Interval", ""), read.mid(0, 5) },
        { "missing time", with("FromTime", ""), read.mid(0, 4) },
        { "time of 7 bytes", with("FromTime", "\"FromTime\"=hex:00,00,00,00,00,d6,3f"), read.mid(0, 4) },
        { "string for a flag", with("Upload", "\"Upload\"=\"1\""), read.mid(0, 2) },
        { "integer for a string", with("FTPHostName", "\"FTPHostName\"=dword:00000001"), {} },
        { "integer for the password", with("FTPPassword", "\"FTPPassword\"=dword:00000001"), read.mid(0, 1) },
        { "missing string", with("FTPHostName", ""), replaced(0, "FTPHostName=") },
        { "missing string with a text for empty", with("TimeInterval", ""), replaced(3, "TimeInterval=30") },
        { "empty string with a text for empty", with("TimeInterval", "\"TimeInterval\"=\"\""),
            replaced(3, "TimeInterval=30") },
        { "missing password", with("FTPPassword", ""), replaced(1, "FTPPassword=") },
        { "password sealed under another key", with("FTPPassword", "\"FTPPassword\"=hex:" + foreignHex),
            replaced(1, "FTPPassword=") },
    };
    for (const auto& c : cases) {
        // The file is written anew for each case. Its first part is left empty, so the profile is
        // found by its section alone, without being listed under Profiles.
        ASSERT_TRUE(writeHive(hivePath(), hiveText("", profileSection("fs", c.values))));
        const Loaded loaded = load("fs");
        // A stop is not a cancel: the values read so far are handed over, even when there are
        // none.
        EXPECT_TRUE(loaded.reached) << c.what;
        EXPECT_EQ(loaded.values, c.expected) << c.what;
    }
}

// The names in the order first saved, compared without regard to case; with
// no name given the dialog offers them and what it answers is loaded.
TEST_F(ProfileStore, AnEmptyNameOffersTheStoredNames)
{
    // The third save meets "mk" again in capitals. It adds no second name and leaves the order
    // alone, but it does make "mk" the last profile, after "ab" had been.
    for (const char* initials : { "mk", "ab", "MK" })
        saveProfile(hive(), initials, { text("FTPHostName", QString("host of ") + initials) });
    EXPECT_EQ(readProfileNames(hive()), QStringList({ "mk", "ab" }));
    EXPECT_EQ(readLastProfile(hive()), QString("mk"));

    // No answer is queued, which the scripted dialog treats as a cancel, so no values are applied.
    const Loaded cancelled = load("");
    EXPECT_FALSE(cancelled.reached);
    // Fatal on purpose, as the next lines index the first entry.
    ASSERT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(scripted.shown()[0].kind, "profile");
    EXPECT_EQ(scripted.shown()[0].text, "mk\nab");

    scripted.queueProfile("ab");
    const Loaded chosen = load("");
    EXPECT_EQ(chosen.initials, "ab");
    // Only the host was saved, so reading stops at the missing flag; value(0) would give an empty
    // text if the list were empty.
    EXPECT_EQ(chosen.values.value(0), "FTPHostName=host of ab");
}

// A hive that cannot be written (a file stands where its folder must be):
// loading reads a key without values, saving reports the root key.
TEST_F(ProfileStore, AHiveThatCannotBeWrittenReadsNothingAndFailsToSave)
{
    // "blocked" is a plain file, and the hive's path goes through it as if it were a folder, so
    // that folder cannot be created.
    ASSERT_TRUE(writeHive(dir.filePath("blocked"), "not a folder"));
    const RegistryHive blocked("HKEY_LOCAL_MACHINE", dir.filePath("blocked/HKLM.reg"));
    const Loaded loaded = load("fs", blocked);
    EXPECT_EQ(loaded.initials, "fs");
    // Absent text and password read as empty and go on; Upload, third in order, is a flag and may
    // not be absent.
    EXPECT_EQ(loaded.values, QStringList({ "FTPHostName=", "FTPPassword=" })) << "stopped at the first flag";
    try {
        saveProfile(blocked, "fs", { text("FTPHostName", "host") });
        // Reached only if nothing was thrown. It records the failure and does not throw, so the
        // catch below is not entered by it.
        ADD_FAILURE() << "saving must fail";
    } catch (const Error& e) {
        // The message has two parts with a lone CR between them: the key that could not be
        // created, then the reason, which ends in the system's own text for the error.
        EXPECT_EQ(e.message(),
            "Failed to create key Software\\Brambleton\\Vellora\\\rCannot create folder " + dir.filePath("blocked")
                + ": Not a directory");
    }
}
