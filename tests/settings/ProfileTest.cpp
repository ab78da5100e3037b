/*
 * Reads and writes whole Profile objects through a hive file in a temporary folder, and checks the
 * field table and the validation rules beside them. Most file tests store prepared lines, read
 * them with readProfile and compare fields, or write with writeProfile and look at the lines of
 * the profile's section. shown() flattens a profile into a list of texts, and some tests pick
 * fields from it by position. Sealed passwords differ at each write, so they are cut out before
 * sections are compared. Reading stops at the first value that cannot be read, so prepared lines
 * must be complete up to the value a test is about.
 */
#include "settings/Profile.h"
#include "settings/ProfileHive.h"
#include "settings/ProfileRules.h"
#include "settings/ProfileStore.h"
#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryLocations.h"

#include "QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The typed profile over a real hive file, with no window: what a window
// loading the same hive would show, and what it would write.

namespace {

QString flagText(bool on)
{
    return on ? "1" : "0";
}

// The profile's values as the window's controls show them (tests/gui/ProfileControls.h), in reading order.
QStringList shown(const Profile& p)
{
    // Milliseconds are included so that a time shifted slightly by its way through a fraction of a
    // day does not pass as equal.
    const auto time = [](const QTime& t) { return t.toString("HH:mm:ss.zzz"); };
    // Tests use positions in this list: 11 is dayDuration, 12 timeInterval, 17 interval, 21
    // outlookCalendar and 25 webPassword. A field put in before them moves those numbers.
    // calendarSource, pageStyle, publishFeed and webAddress are not in the list and have to be
    // checked by themselves.
    return { p.hostName, p.userName, p.password, p.uploadDir, flagText(p.uploadPreview), p.intranetServer,
        flagText(p.uploadIntranet), p.proxyAddress, p.proxyPort, flagText(p.upload), flagText(p.useProxy),
        QString::number(p.dayDuration), QString::number(p.timeInterval), time(p.fromTime), time(p.toTime),
        flagText(p.includeCalendar), flagText(p.includeContacts), QString::number(p.interval),
        flagText(p.useDefaultCalendar), flagText(p.useDefaultContacts), p.outlookCalendars.join('|'), p.outlookCalendar,
        p.outlookContactFolders.join('|'), p.outlookContacts, flagText(p.autoRun), p.webPassword,
        flagText(p.useAutoPublish), QString::number(p.security), p.serverKey, p.keyFile, QString::number(p.connections),
        flagText(p.showAllOccurrences), QString::number(p.privateEntries) };
}

class ProfileFile : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    RegistryHive hive() const { return RegistryHive(localMachineRootName(), dir.filePath("HKLM.reg")); }
    // Replaces the whole file, so earlier profiles are gone. The name is entered both in the list
    // of profiles and as the last one used, which readLastUsedProfile relies on.
    bool store(const QByteArray& values, const QByteArray& name = "fs")
    {
        return writeHive(dir.filePath("HKLM.reg"),
            hiveText(
                "\"Profiles\"=\"" + name + "\"\r\n\"LastProfile\"=\"" + name + "\"\r\n", profileSection(name, values)));
    }
    // The value lines of one profile without the heading, each still with its CR LF; empty when
    // the key is not in the file.
    QByteArray section(const QByteArray& name) const
    {
        const QByteArray text = hiveBytes(dir.filePath("HKLM.reg"));
        // The closing bracket belongs to the search text, so "ab" does not find a key that merely
        // begins with "ab".
        const QByteArray head = "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\" + name + "]\r\n";
        const qsizetype from = text.indexOf(head);
        if (from < 0)
            return {};
        // The blank line ends the section. The 2 added to the length keeps the CR LF of the last
        // value. With no values at all, the match begins at the heading's own CR LF and the length
        // comes to 0.
        const qsizetype to = text.indexOf("\r\n\r\n", from);
        return text.mid(from + head.size(), to < 0 ? -1 : to - from - head.size() + 2);
    }

    // The section's lines but the sealed values', which a seal makes new at every write.
    static QByteArray withoutPassword(const QByteArray& values)
    {
        QByteArray out;
        // Kept from line to line: a wrapped value goes on in lines that begin with two blanks and
        // carry no name, and these must share the fate of the line that began it.
        bool inPassword = false;
        for (const QByteArray& line : values.split('\n')) {
            if (!line.startsWith("  ")) {
                // The name is the piece between the first two quotes. A line without quotes gives
                // an empty name, and a name the table does not know gives null, which counts as no
                // password.
                const ProfileField* row = profileField(QString::fromUtf8(line.split('"').value(1)));
                inPassword = row && row->kind == ProfileValueKind::Password;
            }
            // The pieces still end in CR, so adding the line feed restores the line as it was. The
            // empty piece after the last line feed is dropped.
            if (!inPassword && !line.isEmpty())
                out += line + "\n";
        }
        return out;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(ProfileFields, AreTheReadingOrderAndNameWhatTheyFollow)
{
    QStringList names;
    for (const ProfileField& row : profileFields()) {
        names << row.name;
        // A row may leave this null. Where it is set it must name a row of the table, or the place
        // to write the value could not be found.
        if (row.writtenAfter) {
            EXPECT_NE(profileField(row.writtenAfter), nullptr) << row.name;
        }
    }
    EXPECT_EQ(names, kReadOrder);
    EXPECT_EQ(profileValuesToRead().size(), profileFields().size());
}

TEST(ProfileFields, ANewProfileHoldsWhatANewWindowStartsWith)
{
    const Profile p;
    EXPECT_EQ(p.initials, "default");
    EXPECT_EQ(p.hostName, "ftp.your-host.invalid");
    // Four fields from position 11: days, minutes between uploads as "30", and the start and end
    // of the day.
    EXPECT_EQ(shown(p).mid(11, 4), (QStringList { "31", "30", "09:30:00.000", "17:00:00.000" }));
    EXPECT_EQ(p.security, 1) << "a new profile starts with explicit TLS";
    EXPECT_EQ(p.connections, 2);
}

TEST_F(ProfileFile, ReadsAProfileStoredBeforeLaterValuesAsTheWindowShowsIt)
{
    ASSERT_TRUE(store(kStoredProfileValues));
    const Profile p = readProfile(hive(), "fs");
    EXPECT_EQ(p.initials, "fs");
    EXPECT_EQ(named(shown(p)), named(kStoredProfileShown));
    // Not stored in this older profile and not part of shown(), so it is checked apart.
    EXPECT_EQ(p.calendarSource, 0);
    // No name is given here; it comes from the LastProfile value that store() wrote.
    EXPECT_EQ(readLastUsedProfile(hive()).hostName, "ftp.example.org");
}

// Each stored value read as its control would take it.
TEST_F(ProfileFile, StoredValuesReadAsTheirControlsTakeThem)
{
    // Numbers are brought into range (999 days become 365, an interval of 0x400 = 1024 becomes
    // 256, one of 0 becomes 1). A calendar is looked up without regard to case and takes the
    // list's spelling, or becomes empty if it is not listed. The web password loses capitals,
    // blanks and punctuation: "Geheim 7!" becomes "geheim7".
    const struct {
        const char* line;
        int index; // into shown()
        const char* expected;
    } cases[] = {
        { "\"DurationDay\"=\"999\"", 11, "365" },
        { "\"DurationDay\"=\"three\"", 11, "1" },
        { "\"TimeInterval\"=\"\"", 12, "30" },
        { "\"TimeInterval\"=\"10\"", 12, "30" },
        { "\"Interval\"=dword:00000000", 17, "1" },
        { "\"Interval\"=dword:00000400", 17, "256" },
        { "\"OutlookCalendar.Text\"=\"privat kalender\"", 21, "Privat Kalender" },
        { "\"OutlookCalendar.Text\"=\"Elsewhere\"", 21, "" },
        { "\"WebPassword\"=\"Geheim 7!\"", 25, "geheim7" },
    };
    for (const auto& c : cases) {
        // The name is cut out of the line itself, so a case cannot put its line in the place of
        // another value.
        const QString name = QString::fromLatin1(c.line).section('"', 1, 1);
        ASSERT_TRUE(store(withValueLine(name, c.line)));
        EXPECT_EQ(shown(readProfile(hive(), "fs")).value(c.index), QString::fromUtf8(c.expected)) << c.line;
    }
    // The later choices: a number the list does not have.
    ASSERT_TRUE(store(kStoredProfileValues
        + "\"FTPSecurity\"=dword:00000009\r\n\"FTPServerKey\"=\"\"\r\n"
          "\"FTPKeyFile\"=\"\"\r\n\"FTPConnections\"=dword:00000063\r\n"
          "\"ShowAllOccurrences\"=dword:00000000\r\n"
          "\"PrivateEntries\"=dword:00000007\r\n\"CalendarSource\"=dword:00000005\r\n"));
    // The numbers out of range do not all go the same way: 0x63 = 99 connections come down to 8
    // and private entries of 7 to 2, while security 9 becomes 1 and calendar source 5 becomes 0.
    const Profile p = readProfile(hive(), "fs");
    EXPECT_EQ(p.security, 1);
    EXPECT_EQ(p.connections, 8);
    EXPECT_EQ(p.privateEntries, 2);
    EXPECT_EQ(p.calendarSource, 0);
}

// The first value that cannot be read ends the reading; the later ones keep
// what the profile started with.
TEST_F(ProfileFile, AValueThatCannotBeReadEndsTheReading)
{
    ASSERT_TRUE(store(withValueLine("Interval", "\"Interval\"=\"fifteen\"")));
    // These two fields are read after Interval. They are set here so that the result shows they
    // came from "start" and not from the stored lines.
    Profile start;
    start.useDefaultCalendar = false;
    start.webPassword = "kept";
    const Profile p = readProfile(hive(), "fs", start);
    // 14 is the stored value; a new profile has 31.
    EXPECT_EQ(p.dayDuration, 14) << "read before the stop";
    EXPECT_EQ(p.includeContacts, false);
    // The text "fifteen" is of the wrong kind for an integer, so the field keeps the 60 that
    // "start" began with.
    EXPECT_EQ(p.interval, 60);
    EXPECT_EQ(p.useDefaultCalendar, false);
    EXPECT_EQ(p.webPassword, "kept");
}

TEST_F(ProfileFile, ANewProfileIsWrittenInTheWindowsOrderAndReadBackTheSame)
{
    Profile p;
    p.initials = "ab";
    p.hostName = "ftp.example.org";
    p.webPassword = "pw";
    // 8.25 / 24 = 0.34375 has an exact binary form, so the eight bytes expected below are certain.
    p.fromTime = QTime(8, 15);
    p.outlookCalendars = { "Kalender", "Privat Kalender" };
    // Must be one of the calendars listed above, because reading empties a choice that the list
    // does not have.
    p.outlookCalendar = "Privat Kalender";
    writeProfile(hive(), p);
    const QByteArray first = withoutPassword(section("ab"));
    // UseAutoPublish follows IncludeContacts; a new profile's secure transport
    // differs from what an older one reads as, so the later values are written.
    EXPECT_TRUE(first.contains("\"IncludeContacts\"=dword:00000001\r\n\"UseAutoPublish\"=dword:00000000\r\n"
                               "\"Interval\"=dword:0000003c\r\n"))
        << first.toStdString();
    EXPECT_TRUE(first.contains("\"FTPSecurity\"=dword:00000001\r\n")) << first.toStdString();
    EXPECT_TRUE(first.contains("\"FromTime\"=hex:00,00,00,00,00,00,d6,3f\r\n")) << first.toStdString();

    const Profile again = readProfile(hive(), "ab");
    EXPECT_EQ(shown(again), shown(p));
    // The password p was created with; it was not set above. That it comes back as text shows that
    // the sealed bytes in the file were opened again.
    EXPECT_EQ(again.password, "Password") << "sealed and unsealed";
    writeProfile(hive(), again);
    // Reading and writing once more must change neither a line nor the order of lines, or a
    // profile would drift with each save.
    EXPECT_EQ(withoutPassword(section("ab")), first);
    EXPECT_EQ(readLastProfile(hive()), std::optional<QString>("ab"));
}

// Stored before the later values, a profile written again stays as it was
// (its password now sealed); the later values are written once one differs.
TEST_F(ProfileFile, AnOlderProfileWrittenAgainStaysAsItWas)
{
    ASSERT_TRUE(store(kStoredProfileValues));
    // Read and written with no change between, over the same file.
    writeProfile(hive(), readProfile(hive(), "fs"));
    EXPECT_EQ(withoutPassword(section("fs")), withoutPassword(kStoredProfileValues));
    EXPECT_TRUE(section("fs").contains("\"FTPPassword\"=hex:")) << "never kept as text";

    Profile changed = readProfile(hive(), "fs");
    // The write above sealed the password, so this text now comes from the sealed bytes.
    EXPECT_EQ(changed.password, "plain-pw");
    changed.connections = 4;
    writeProfile(hive(), changed);
    // Only the connections were changed, yet the security is written too. It comes earlier in the
    // reading order, and an absent integer there would end the reading before the connections were
    // reached.
    EXPECT_TRUE(section("fs").contains("\"FTPSecurity\"=dword:00000000\r\n")) << section("fs").toStdString();
    EXPECT_TRUE(section("fs").contains("\"FTPConnections\"=dword:00000004\r\n")) << section("fs").toStdString();
}

// The page style, the feed and the web address came last: a profile stored
// before them keeps the classic pages without a feed, as a new one does not;
// an unknown style is taken as modern, and the desktop's calendars are a source.
TEST_F(ProfileFile, ThePageStyleTheFeedAndTheWebAddressAsStoredBeforeAndAfter)
{
    ASSERT_TRUE(store(kStoredProfileValues));
    const Profile before = readProfile(hive(), "fs");
    EXPECT_EQ(before.pageStyle, 0);
    EXPECT_FALSE(before.publishFeed);
    EXPECT_EQ(before.webAddress, "");
    EXPECT_FALSE(before.showAllOccurrences);
    // Never stored or read, so these are the values of a new profile, set against those of an
    // older one above.
    const Profile fresh;
    EXPECT_EQ(fresh.pageStyle, 1);
    EXPECT_TRUE(fresh.showAllOccurrences);

    const struct {
        const char* style;
        int expected;
    } cases[] = { { "00000000", 0 }, { "00000001", 1 }, { "00000009", 1 } };
    for (const auto& c : cases) {
        // All the values that come before PageStyle are given as well, since a missing flag or
        // integer among them would end the reading too soon. The style is put in as eight hex
        // digits.
        ASSERT_TRUE(store(kStoredProfileValues
            + "\"FTPSecurity\"=dword:00000000\r\n\"FTPServerKey\"=\"\"\r\n"
              "\"FTPKeyFile\"=\"\"\r\n\"FTPConnections\"=dword:00000002\r\n"
              "\"ShowAllOccurrences\"=dword:00000001\r\n\"PrivateEntries\"=dword:00000000\r\n"
              "\"CalendarSource\"=dword:00000003\r\n\"CalendarFolder\"=\"\"\r\n"
              "\"CalendarAddress\"=\"\"\r\n\"ContactsAddress\"=\"\"\r\n\"SourceServer\"=\"\"\r\n"
              "\"SourceUserName\"=\"\"\r\n\"SourcePassword\"=\"\"\r\n\"SourceCalendar\"=\"\"\r\n"
              "\"SourceAddressBook\"=\"\"\r\n\"SourceCAFile\"=\"\"\r\n\"PageStyle\"=dword:"
            + QByteArray(c.style) + "\r\n\"PublishFeed\"=dword:00000001\r\n"
            + "\"WebAddress\"=\"https://www.example.org/zun/\"\r\n"));
        const Profile p = readProfile(hive(), "fs");
        EXPECT_EQ(p.pageStyle, c.expected) << c.style;
        EXPECT_TRUE(p.publishFeed);
        EXPECT_EQ(p.webAddress, "https://www.example.org/zun/");
        // 3 is within the range and is kept, unlike the 5 that reads as 0.
        EXPECT_EQ(p.calendarSource, 3) << "the desktop's calendars";
    }
}

// The cases build on each other: each sets right what the one before was faulted for, so the next
// rule shows. The order is initials, host, user, password, proxy. The initials are asked for only
// with every rule, which is why a new profile, named "default", has no fault under the server
// rules.
TEST(ProfileRules, NameTheValueAtFault)
{
    const struct {
        const char* what;
        void (*change)(Profile&);
        const char* all; // field at fault with every rule ("" none)
        const char* server; // with the server rules only
    } cases[] = {
        { "a new profile", [](Profile&) {}, "Initials", "" },
        { "upload with placeholders", [](Profile& p) { p.upload = true; }, "Initials", "FTPHostName" },
        { "host in capitals",
            [](Profile& p) {
                p.initials = "ab";
                p.upload = true;
                // The placeholder host is known in any letter case, so typing it in capitals does
                // not count as an address.
                p.hostName = "FTP.YOUR-HOST.INVALID";
            },
            "FTPHostName", "FTPHostName" },
        { "user left",
            [](Profile& p) {
                p.initials = "ab";
                p.upload = true;
                p.hostName = "h";
            },
            "FTPUserName", "FTPUserName" },
        { "password left",
            [](Profile& p) {
                p.initials = "ab";
                p.upload = true;
                p.hostName = "h";
                p.userName = "u";
            },
            "FTPPassword", "FTPPassword" },
        { "proxy left",
            [](Profile& p) {
                p.initials = "ab";
                p.upload = true;
                p.hostName = "h";
                p.userName = "u";
                p.password = "p";
                p.useProxy = true;
            },
            "ProxyAddress", "ProxyAddress" },
        { "no upload", [](Profile& p) { p.initials = "ab"; }, "", "" },
    };
    for (const auto& c : cases) {
        Profile p;
        c.change(p);
        // No fault becomes an empty text, so that it can be compared with the "" in the table.
        const auto field = [&](ValidationScope scope) {
            const std::optional<ProfileFault> fault = findProfileFault(p, scope);
            return fault ? fault->field : QString();
        };
        EXPECT_EQ(field(ValidationScope::AllRules), c.all) << c.what;
        EXPECT_EQ(field(ValidationScope::ServerRules), c.server) << c.what;
    }
    Profile p;
    p.upload = true;
    EXPECT_EQ(findProfileFault(p, ValidationScope::ServerRules)->message, "Please type a valid FTP Host Address");
}
