#include "base/Error.h"
#include "gui/ProfileControls.h"
#include "settings/DataProtection.h"
#include "settings/ProfileHive.h"
#include "settings/ProfileStore.h"
#include "settings/TempHome.h"
#include "settings/registry/RegistryKey.h"

#include "gui/MainFormFixture.h"

#include "QtPrinters.h"

#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>

namespace {

const char* kChildHive = "VELLORA_PROFILE_CHILD_HIVE";

// The profile tests build the window without starting it: its controls as a
// new window holds them, its hives in the temporary folder.
class ProfileWindow : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form = std::make_unique<TZUNMainForm>(setup());
    }
    QString hivePath() const { return path("program/registry/HKLM.reg"); }
    TZUNMainForm& f() { return *form; }
    // A second window, as the next start of the program would make it.
    std::unique_ptr<TZUNMainForm> freshWindow() const { return std::make_unique<TZUNMainForm>(setup()); }
    std::optional<RegistryValue> stored(const QString& key, const QString& name) const
    {
        const auto k = RegistryKey::open(RegistryHive("HKEY_LOCAL_MACHINE", hivePath()), key);
        return k ? k->value(name) : std::nullopt;
    }

    TempHome home; // the Autorun box writes its entry here
};

void fillControls(TZUNMainForm& f)
{
    f.edHostName->setText("ftp.example.org");
    f.edUserName->setText("fred");
    f.edPassword->setText("s3cret pass");
    f.edUploadDir->setText("/web/");
    f.UploadPreview->setChecked(true);
    f.edIntranetServerRoot->setText("/srv/share/");
    f.UploadIntranet->setChecked(true);
    f.edProxy->setText("10.0.0.1");
    f.ProxyPort->setText("8080");
    f.Upload->setChecked(true);
    f.UseProxy->setChecked(true);
    f.DayDuration->setValue(14);
    f.TimeInterval->setValue(60);
    f.FromTime->setTime(QTime(8, 15));
    f.ToTime->setTime(QTime(18, 30));
    f.IncludeCalendar->setChecked(false);
    f.IncludeContacts->setChecked(false);
    f.UseAutoPublish->setChecked(true);
    f.Interval->setValue(15);
    f.UseDefaultCalendar->setChecked(false);
    f.UseDefaultContacts->setChecked(false);
    f.OutlookCalendar->addItems({ "Kalender", "Privat Kalender" });
    f.OutlookCalendar->setCurrentIndex(1);
    f.OutlookContacts->addItems({ "Kontakte" });
    f.OutlookContacts->setCurrentIndex(0);
    f.Autorun->setChecked(true);
    f.WebPassword->setText("geheim7");
    f.edInitials->setText("fs");
    // A profile of plain FTP showing the entries as the search returns them,
    // as every profile was before secure connections and the calendar choices.
    f.cbSecureConnection->setCurrentIndex(0);
    f.ShowAllOccurrences->setChecked(false);
    // And of the classic pages, as every profile was before the page style.
    f.PageStyle->setCurrentIndex(0);
}

// The sealed password is new random bytes at every save: it stands as one
// placeholder line in the comparison.
QByteArray withSealedPasswordMarked(QByteArray text)
{
    static const QRegularExpression sealed(R"("FTPPassword"=hex:([0-9a-f]{2},(\\\r\n  )?)*[0-9a-f]{2}\r\n)");
    QString s = QString::fromUtf8(text);
    s.replace(sealed, "\"FTPPassword\"=<sealed>\r\n");
    return s.toUtf8();
}

} // namespace

// Every value with its kind, in the order a save writes them, and back.
TEST_F(ProfileWindow, SavesEveryValueInItsOrderAndLoadsItBack)
{
    fillControls(f());
    f().SaveProfile();

    const QByteArray expected = "Windows Registry Editor Version 5.00\r\n"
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
                                "\"FTPUserName\"=\"fred\"\r\n"
                                "\"FTPPassword\"=<sealed>\r\n"
                                "\"FTPUploadDir\"=\"/web/\"\r\n"
                                "\"UploadPreview\"=dword:00000001\r\n"
                                "\"IntranetServer\"=\"/srv/share/\"\r\n"
                                "\"UploadIntranet\"=dword:00000001\r\n"
                                "\"ProxyAddress\"=\"10.0.0.1\"\r\n"
                                "\"ProxyPort\"=\"8080\"\r\n"
                                "\"Upload\"=dword:00000001\r\n"
                                "\"UseProxy\"=dword:00000001\r\n"
                                "\"DurationDay\"=\"14\"\r\n"
                                "\"TimeInterval\"=\"60\"\r\n"
                                "\"FromTime\"=hex:00,00,00,00,00,00,d6,3f\r\n"
                                "\"ToTime\"=hex:ab,aa,aa,aa,aa,aa,e8,3f\r\n"
                                "\"IncludeCalendar\"=dword:00000000\r\n"
                                "\"IncludeContacts\"=dword:00000000\r\n"
                                "\"UseAutoPublish\"=dword:00000001\r\n"
                                "\"Interval\"=dword:0000000f\r\n"
                                "\"UseDefaultCalendar\"=dword:00000000\r\n"
                                "\"UseDefaultContacts\"=dword:00000000\r\n"
                                "\"OutlookCalendar\"=\"Kalender,\\\"Privat Kalender\\\"\"\r\n"
                                "\"OutlookCalendar.Text\"=\"Privat Kalender\"\r\n"
                                "\"OutlookContacts\"=\"Kontakte\"\r\n"
                                "\"OutlookContacts.Text\"=\"Kontakte\"\r\n"
                                "\"AutoRun\"=dword:00000001\r\n"
                                "\"WebPassword\"=\"geheim7\"\r\n"
                                "\r\n";
    const QByteArray saved = hiveBytes(hivePath());
    EXPECT_EQ(withSealedPasswordMarked(saved), expected);
    const auto sealed = stored("Software\\Brambleton\\Vellora\\Profile\\fs", "FTPPassword");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->kind, RegistryValue::Kind::Binary);
    EXPECT_FALSE(saved.contains("s3cret"));

    // The next start reads it all back, and the boxes' handlers apply their rules.
    auto next = freshWindow();
    next->LoadProfile("fs");
    QStringList shown = kStoredProfileShown;
    shown[2] = "s3cret pass";
    EXPECT_EQ(named(controlsShown(*next)), named(shown));
    EXPECT_EQ(next->edInitials->text(), "fs");
    EXPECT_TRUE(next->edHostName->isEnabled()) << "Upload's handler ran";
    EXPECT_TRUE(next->edProxy->isEnabled()) << "UseProxy's handler ran";
    EXPECT_TRUE(next->BrowseIntranet->isEnabled()) << "UploadIntranet's handler ran";
    EXPECT_FALSE(next->FLoadingProfile);

    // Saving what was loaded changes nothing but the fresh seal.
    next->SaveProfile();
    EXPECT_EQ(withSealedPasswordMarked(hiveBytes(hivePath())), expected);
}

// The calendar choices came after the first stored profiles: a profile without
// them (or whose reading stops at them) takes their start values even where
// another profile set them before; a choice the list does not hold leaves
// private entries out.
TEST_F(ProfileWindow, CalendarValuesReadLast)
{
    // Stored with the values that came before the calendar choices.
    const QByteArray before = kStoredProfileValues
        + "\"FTPSecurity\"=dword:00000000\r\n"
          "\"FTPServerKey\"=\"\"\r\n"
          "\"FTPKeyFile\"=\"\"\r\n"
          "\"FTPConnections\"=dword:00000002\r\n";
    const auto choices = [&](const QByteArray& showAll, const QByteArray& privateEntries) {
        return before + "\"ShowAllOccurrences\"=" + showAll + "\r\n\"PrivateEntries\"=" + privateEntries + "\r\n";
    };
    const struct {
        const char* what;
        QByteArray values;
        const char* showAll;
        int privateEntries;
    } cases[] = {
        { "stored before them", before, "0", 0 },
        { "stored before the values before them", kStoredProfileValues, "0", 0 },
        { "both stored", choices("dword:00000001", "dword:00000002"), "1", 2 },
        { "choice out of the list", choices("dword:00000000", "dword:00000007"), "0", 2 },
        { "only the second", before + "\"PrivateEntries\"=dword:00000001\r\n", "0", 0 },
        { "flag stored as text", choices("\"1\"", "dword:00000002"), "0", 0 },
    };
    for (const auto& c : cases) {
        const QByteArray set = choices("dword:00000001", "dword:00000001");
        ASSERT_TRUE(writeHive(hivePath(), hiveText("", profileSection("on", set) + profileSection("fs", c.values))));
        auto window = freshWindow();
        window->LoadProfile("on");
        ASSERT_TRUE(window->ShowAllOccurrences->isChecked());
        window->LoadProfile("fs");
        EXPECT_EQ(flagText(window->ShowAllOccurrences), c.showAll) << c.what;
        EXPECT_EQ(window->PrivateEntries->currentIndex(), c.privateEntries) << c.what;
        EXPECT_EQ(window->WebPassword->text(), "geheim7") << c.what << ": the values before are read";
    }
}

// Once a choice differs from what a profile stored before it reads as, the
// values added later are all written, the calendar choices, the calendar
// source and then the page style; back as they came, they are taken out again, so that
// the profile loads as it was saved.
TEST_F(ProfileWindow, CalendarChoicesAreWrittenAfterEveryOtherValue)
{
    fillControls(f());
    f().ShowAllOccurrences->setChecked(true);
    f().PrivateEntries->setCurrentIndex(1);
    f().SaveProfile();
    const QByteArray saved = hiveBytes(hivePath());
    EXPECT_TRUE(saved.contains("\"WebPassword\"=\"geheim7\"\r\n"
                               "\"FTPSecurity\"=dword:00000000\r\n"
                               "\"FTPServerKey\"=\"\"\r\n"
                               "\"FTPKeyFile\"=\"\"\r\n"
                               "\"FTPConnections\"=dword:00000002\r\n"
                               "\"ShowAllOccurrences\"=dword:00000001\r\n"
                               "\"PrivateEntries\"=dword:00000001\r\n"
                               "\"CalendarSource\"=dword:00000000\r\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("\"SourceCAFile\"=\"\"\r\n\"PageStyle\"=dword:00000000\r\n"
                               "\"PublishFeed\"=dword:00000000\r\n\"WebAddress\"=\"\"\r\n\r\n"))
        << saved.toStdString();
    auto next = freshWindow();
    next->LoadProfile("fs");
    EXPECT_TRUE(next->ShowAllOccurrences->isChecked());
    EXPECT_EQ(next->PrivateEntries->currentIndex(), 1);

    // Back as they come: the later values are no longer written.
    next->ShowAllOccurrences->setChecked(false);
    next->PrivateEntries->setCurrentIndex(0);
    next->SaveProfile();
    EXPECT_FALSE(hiveBytes(hivePath()).contains("ShowAllOccurrences"));
    EXPECT_FALSE(hiveBytes(hivePath()).contains("FTPSecurity"));
    auto third = freshWindow();
    third->LoadProfile("fs");
    EXPECT_FALSE(third->ShowAllOccurrences->isChecked());
    EXPECT_EQ(third->PrivateEntries->currentIndex(), 0);
}

// Reading goes in its order and stops at the first value that is absent where
// it must not be or has the wrong kind: that value and all after it keep what
// their controls held. An absent string reads as empty text and goes on.
TEST_F(ProfileWindow, LoadingStopsWhereTheValuesSay)
{
    const QStringList untouched = controlsShown(f());
    const struct {
        const char* what;
        const char* name;
        QByteArray line; // "" drops the value
        int stopsAt; // index in reading order; -1 reads to the end
        int emptied = -1; // an absent string shown as ...
        const char* shownInstead = "";
    } cases[] = {
        { "missing Upload", "Upload", "", 9 },
        { "missing UploadPreview", "UploadPreview", "", 4 },
        { "missing UseAutoPublish, the last", "UseAutoPublish", "", 26 },
        { "missing Interval", "Interval", "", 17 },
        { "missing FromTime", "FromTime", "", 13 },
        { "string where a flag is expected", "UseProxy", "\"UseProxy\"=\"1\"", 10 },
        { "string where an integer is expected", "Interval", "\"Interval\"=\"15\"", 17 },
        { "integer where a string is expected", "FTPHostName", "\"FTPHostName\"=dword:00000001", 0 },
        { "integer where a list is expected", "OutlookCalendar", "\"OutlookCalendar\"=dword:00000001", 20 },
        { "integer for the password", "FTPPassword", "\"FTPPassword\"=dword:00000001", 2 },
        { "binary of 7 bytes for a time", "FromTime", "\"FromTime\"=hex:00,00,00,00,00,d6,3f", 13 },
        { "binary of 9 bytes for a time", "ToTime", "\"ToTime\"=hex:00,00,00,00,00,00,00,d6,3f", 14 },
        { "binary where a flag is expected", "AutoRun", "\"AutoRun\"=hex:01,00,00,00", 24 },
        { "other registry type for a string", "WebPassword", "\"WebPassword\"=hex(2):61,00,00,00", 25 },
        { "missing TimeInterval", "TimeInterval", "", -1, 12, "30" },
        { "empty TimeInterval", "TimeInterval", "\"TimeInterval\"=\"\"", -1, 12, "30" },
        { "missing FTPUserName", "FTPUserName", "", -1, 1, "" },
        { "missing password", "FTPPassword", "", -1, 2, "" },
        { "missing list text", "OutlookContacts.Text", "", -1, 23, "" },
        { "missing WebPassword", "WebPassword", "", -1, 25, "" },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeHive(
            hivePath(), hiveText("\"Profiles\"=\"fs\"\r\n", profileSection("fs", withValueLine(c.name, c.line)))));
        auto window = freshWindow();
        window->LoadProfile("fs");

        QStringList expected = kStoredProfileShown;
        if (c.stopsAt >= 0) {
            for (int i = c.stopsAt; i < expected.size(); ++i)
                expected[i] = untouched[i];
        }
        if (c.emptied >= 0)
            expected[c.emptied] = c.shownInstead;
        EXPECT_EQ(named(controlsShown(*window)), named(expected)) << c.what;
        EXPECT_FALSE(window->FLoadingProfile) << c.what;
        EXPECT_TRUE(scripted.shown().isEmpty()) << c.what << ": loading says nothing";
    }
}

// Spin edits take the number into their range; a text that is no number counts as the minimum.
TEST_F(ProfileWindow, SpinEditsTakeStoredTextsIntoTheirRange)
{
    const struct {
        QByteArray duration, interval;
        int dayDuration, timeInterval;
    } cases[] = {
        { "400", "10", 365, 30 },
        { "0", "500", 1, 120 },
        { "abc", "", 1, 30 },
        { "", " 90 ", 1, 90 },
    };
    for (const auto& c : cases) {
        const QByteArray values = withValueLine("DurationDay", "\"DurationDay\"=\"" + c.duration + "\"");
        QByteArray both;
        for (const QByteArray& line : values.split('\n'))
            if (!line.isEmpty())
                both += line.startsWith("\"TimeInterval\"=") ? "\"TimeInterval\"=\"" + c.interval + "\"\r\n"
                                                             : line + "\n";
        ASSERT_TRUE(writeHive(hivePath(), hiveText("", profileSection("fs", both))));
        auto window = freshWindow();
        window->LoadProfile("fs");
        EXPECT_EQ(window->DayDuration->value(), c.dayDuration) << c.duration.toStdString();
        EXPECT_EQ(window->TimeInterval->value(), c.timeInterval) << c.interval.toStdString();
        EXPECT_EQ(window->UseAutoPublish->isChecked(), true) << "the rest is read";
    }
}

// A name never saved: its key is made, the four server texts are emptied and
// reading stops at the first flag.
TEST_F(ProfileWindow, AProfileNotStoredYetIsCreatedEmpty)
{
    f().edHostName->setText("host");
    f().edPassword->setText("pw");
    f().UploadPreview->setChecked(true);
    f().edIntranetServerRoot->setText("/keep/");
    f().LoadProfile("ab");
    EXPECT_EQ(f().edInitials->text(), "ab");
    EXPECT_EQ(f().edHostName->text(), "");
    EXPECT_EQ(f().edPassword->text(), "");
    EXPECT_TRUE(f().UploadPreview->isChecked());
    EXPECT_EQ(f().edIntranetServerRoot->text(), "/keep/");
    EXPECT_TRUE(RegistryKey::open(f().localMachine(), "Software\\Brambleton\\Vellora\\Profile\\ab").has_value());
}

// The list keeps the order in which the profiles were first saved, compares
// without regard to letter case, and keeps stored names that need quotes.
TEST_F(ProfileWindow, TheProfileListGrowsInFirstSavedOrder)
{
    ASSERT_TRUE(writeHive(
        hivePath(), hiveText("\"Profiles\"=\"zz,\\\"John Smith\\\",\\\"say \\\"\\\"hi\\\"\\\"\\\"\"\r\n", "")));
    for (const char* initials : { "mk", "ab", "MK", "zz", "ab", "Zz" }) {
        f().edInitials->setText(initials);
        f().SaveProfile();
    }
    EXPECT_EQ(stored("Software\\Brambleton\\Vellora", "Profiles")->text, "zz,\"John Smith\",\"say \"\"hi\"\"\",mk,ab");
    EXPECT_EQ(stored("Software\\Brambleton\\Vellora", "LastProfile")->text, "zz");
    EXPECT_EQ(readProfileNames(f().localMachine()), (QStringList { "zz", "John Smith", "say \"hi\"", "mk", "ab" }));

    // The dialog offers them in that order.
    f().LoadProfile("");
    ASSERT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(scripted.shown()[0].kind, "profile");
    EXPECT_EQ(scripted.shown()[0].text, "zz\nJohn Smith\nsay \"hi\"\nmk\nab");
}

// A name that is not what the initials rule leaves is cleaned on its way into
// a key name and into the window; a stored web password too.
TEST_F(ProfileWindow, InitialsAndWebPasswordPassTheNameRule)
{
    f().edInitials->setText("../F.S");
    f().SaveProfile();
    EXPECT_EQ(stored("Software\\Brambleton\\Vellora", "LastProfile")->text, "fs");
    EXPECT_EQ(stored("Software\\Brambleton\\Vellora", "Profiles")->text, "fs");
    EXPECT_TRUE(stored("Software\\Brambleton\\Vellora\\Profile\\fs", "FTPHostName"));

    // Left by hand or by an older version: read from where it lies, shown cleaned.
    ASSERT_TRUE(writeHive(hivePath(),
        hiveText("\"Profiles\"=\"..\\\\X y\"\r\n\"LastProfile\"=\"..\\\\X y\"\r\n",
            profileSection("..\\X y", withValueLine("WebPassword", "\"WebPassword\"=\"../Web Pw\"")))));
    auto window = freshWindow();
    window->LoadProfile(*readLastProfile(window->localMachine()));
    EXPECT_EQ(window->edInitials->text(), "xy");
    EXPECT_EQ(window->edHostName->text(), "ftp.example.org");
    EXPECT_EQ(window->WebPassword->text(), "webpw");
    window->SaveProfile();
    EXPECT_EQ(stored("Software\\Brambleton\\Vellora", "LastProfile")->text, "xy");
    EXPECT_EQ(stored("Software\\Brambleton\\Vellora\\Profile\\xy", "FTPHostName")->text, "ftp.example.org");
}

// Earlier versions stored the password as text: it loads, and the next save
// seals it. The hive never holds the text in any form.
TEST_F(ProfileWindow, APlainTextPasswordIsSealedAtTheNextSave)
{
    ASSERT_TRUE(writeHive(hivePath(), hiveText("\"Profiles\"=\"fs\"\r\n", profileSection("fs", kStoredProfileValues))));
    f().LoadProfile("fs");
    EXPECT_EQ(f().edPassword->text(), "plain-pw");
    f().SaveProfile();

    const auto v = stored("Software\\Brambleton\\Vellora\\Profile\\fs", "FTPPassword");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->kind, RegistryValue::Kind::Binary);
    const QByteArray hive = hiveBytes(hivePath());
    EXPECT_FALSE(hive.contains("plain-pw"));
    EXPECT_FALSE(hive.contains("70,6c,61,69,6e")) << "nor as hex";
    EXPECT_FALSE(hive.contains("70,00,6c,00,61,00")) << "nor as a hex string";
    EXPECT_EQ(DataProtection(DataProtection::keyFileBeside(hivePath())).unseal(v->bytes), QByteArray("plain-pw"));
    EXPECT_TRUE(QFileInfo::exists(path("program/registry/machine.key")));

    auto next = freshWindow();
    next->LoadProfile("fs");
    EXPECT_EQ(next->edPassword->text(), "plain-pw");
}

// A binary password that does not unseal (altered, or sealed under another
// machine's key) empties the field and loading goes on.
TEST_F(ProfileWindow, ASealedPasswordThatDoesNotUnsealEmptiesTheField)
{
    QTemporaryDir elsewhere;
    const QByteArray foreign = DataProtection(elsewhere.filePath("machine.key")).seal("other-pw");
    f().edInitials->setText("fs");
    f().edPassword->setText("typed");
    f().SaveProfile();
    const auto saved = stored("Software\\Brambleton\\Vellora\\Profile\\fs", "FTPPassword");
    ASSERT_TRUE(saved);
    QByteArray altered = saved->bytes;
    altered[altered.size() - 1] = char(altered[altered.size() - 1] ^ 1);

    for (const QByteArray& bytes : { foreign, altered, QByteArray("\x01\x02\x03", 3) }) {
        QString hex;
        for (int i = 0; i < bytes.size(); ++i)
            hex += (i ? "," : "") + QString("%1").arg(uchar(bytes[i]), 2, 16, QChar('0'));
        ASSERT_TRUE(writeHive(hivePath(),
            hiveText("", profileSection("fs", withValueLine("FTPPassword", "\"FTPPassword\"=hex:" + hex.toUtf8())))));
        auto window = freshWindow();
        window->edPassword->setText("before");
        window->LoadProfile("fs");
        EXPECT_EQ(window->edPassword->text(), "") << hex.toStdString();
        EXPECT_EQ(window->edUploadDir->text(), "/web/") << "loading goes on";
        EXPECT_TRUE(window->UseAutoPublish->isChecked());
    }
}

// The flag is up for the whole load, also while the dialog is open and when
// the load ends early, and down afterwards.
TEST_F(ProfileWindow, FLoadingProfileIsSetExactlyWhileLoading)
{
    ASSERT_TRUE(writeHive(
        hivePath(), hiveText("\"Profiles\"=\"fs\"\r\n", profileSection("fs", withValueLine("Interval", "")))));
    QList<bool> duringHandlers;
    QObject::connect(f().Upload, &QCheckBox::toggled, [&] { duringHandlers << f().FLoadingProfile; });
    f().LoadProfile("fs");
    EXPECT_EQ(duringHandlers, QList<bool> { true });
    EXPECT_FALSE(f().FLoadingProfile) << "after a load that stopped early";

    bool duringDialog = false;
    scripted.setWhileShown([&](const ScriptedDialogs::Shown&) { duringDialog = f().FLoadingProfile; });
    f().LoadProfile(""); // cancelled
    EXPECT_TRUE(duringDialog);
    EXPECT_FALSE(f().FLoadingProfile);
}

// With an empty name the dialog offers the stored names; what it answers is
// loaded, a cancel loads nothing, and without stored names it is not shown.
TEST_F(ProfileWindow, AnEmptyNameOffersTheStoredProfiles)
{
    const QStringList untouched = controlsShown(f());
    for (const QByteArray& list :
        { QByteArray(), QByteArray("\"Profiles\"=\"\"\r\n"), QByteArray("\"Profiles\"=dword:00000001\r\n") }) {
        ASSERT_TRUE(writeHive(hivePath(), hiveText(list, profileSection("fs", kStoredProfileValues))));
        f().LoadProfile("");
        EXPECT_TRUE(scripted.shown().isEmpty()) << list.toStdString();
        EXPECT_EQ(controlsShown(f()), untouched);
        EXPECT_EQ(f().edInitials->text(), "");
    }

    ASSERT_TRUE(
        writeHive(hivePath(), hiveText("\"Profiles\"=\"ab,fs\"\r\n", profileSection("fs", kStoredProfileValues))));
    f().LoadProfile(""); // nothing queued: cancelled, or OK without a selection
    EXPECT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(controlsShown(f()), untouched);

    scripted.queueProfile("fs");
    f().LoadProfile("");
    EXPECT_EQ(f().edInitials->text(), "fs");
    EXPECT_EQ(controlsShown(f()), kStoredProfileShown);
}

// A machine-wide branch this user may not write: loading finds nothing, saving
// reports the root key and leaves the hive as it was.
TEST_F(ProfileWindow, AHiveThatCannotBeWrittenLoadsNothingAndFailsToSave)
{
    // Root may write anywhere: a file stands where the hive's folder must be.
    ASSERT_TRUE(writeHive(path("blocked"), "not a folder"));
    MainFormSetup s = setup();
    s.localMachineHivePath = path("blocked/HKLM.reg");
    TZUNMainForm window(s);
    window.edHostName->setText("host");
    window.UploadPreview->setChecked(true);
    window.LoadProfile("fs");
    EXPECT_EQ(window.edHostName->text(), "");
    EXPECT_TRUE(window.UploadPreview->isChecked()) << "loading stopped at the first flag";
    try {
        window.SaveProfile();
        ADD_FAILURE() << "saving must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
            "Failed to create key Software\\Brambleton\\Vellora\\\rCannot create folder " + path("blocked")
                + ": Not a directory");
    }
    EXPECT_EQ(readLastProfile(window.localMachine()), QString());
}

// The same as an unprivileged user on a real hive that holds the profile.
TEST_F(ProfileWindow, AReadOnlyHiveAsAnotherUser)
{
    const QByteArray text
        = hiveText("\"Profiles\"=\"fs\"\r\n\"LastProfile\"=\"fs\"\r\n", profileSection("fs", kStoredProfileValues));
    ASSERT_TRUE(writeHive(hivePath(), text));
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    for (const QString& folder : { dir.path(), path("program"), path("program/registry") })
        QFile::setPermissions(folder, open);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildHive, hivePath());
    env.insert("HOME", home.home());
    p.setProcessEnvironment(env);
    p.start("setpriv",
        { "--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
            "--gtest_filter=ProfileWindowChild.ReadOnly" });
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.error() == QProcess::FailedToStart || p.exitCode() == 126 || p.exitCode() == 127)
        GTEST_SKIP() << "cannot run the test binary as an unprivileged user here";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    EXPECT_EQ(hiveBytes(hivePath()), text);
}

TEST(ProfileWindowChild, ReadOnly)
{
    const QString hivePath = qEnvironmentVariable(kChildHive);
    if (hivePath.isEmpty())
        GTEST_SKIP() << "helper process of ProfileWindow.AReadOnlyHiveAsAnotherUser";
    MainFormSetup s;
    s.localMachineHivePath = hivePath;
    TZUNMainForm window(s);
    ASSERT_FALSE(window.localMachine().isWritable());
    EXPECT_EQ(readLastProfile(window.localMachine()), QString()) << "the root key cannot be opened for full access";
    EXPECT_TRUE(readProfileNames(window.localMachine()).isEmpty());

    window.edHostName->setText("host");
    window.LoadProfile("fs");
    EXPECT_EQ(window.edHostName->text(), "") << "loading finds nothing";
    EXPECT_EQ(window.edUploadDir->text(), "");
    EXPECT_FALSE(window.UploadPreview->isChecked());
    EXPECT_EQ(window.edIntranetServerRoot->text(), "");
    try {
        window.SaveProfile();
        ADD_FAILURE() << "saving must fail";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
            "Failed to create key Software\\Brambleton\\Vellora\\\rCannot write registry file " + hivePath
                + ": Permission denied");
    }
}

namespace {

const char* kSaverHive = "VELLORA_PROFILE_SAVER_HIVE";
const char* kSaverName = "VELLORA_PROFILE_SAVER_NAME";

} // namespace

// Run as another process by the test below: one program saving its profiles.
TEST(ProfileWindowChild, SavesItsProfiles)
{
    const QString hivePath = qEnvironmentVariable(kSaverHive);
    if (hivePath.isEmpty())
        GTEST_SKIP() << "helper process of ProfileWindow.TwoProgramsSavingAtOnceKeepEveryProfileListed";
    const TempHome own;
    MainFormSetup s;
    s.localMachineHivePath = hivePath;
    TZUNMainForm window(s);
    for (int i = 0; i < 25; ++i) {
        window.edInitials->setText(qEnvironmentVariable(kSaverName) + QString::number(i));
        window.SaveProfile();
    }
}

// The window and the headless publisher, or two users' windows, saving under
// different initials at the same moment: every name stays in "Profiles".
TEST_F(ProfileWindow, TwoProgramsSavingAtOnceKeepEveryProfileListed)
{
    std::vector<std::unique_ptr<QProcess>> savers;
    for (const char* name : { "a", "b", "c" }) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kSaverHive, hivePath());
        env.insert(kSaverName, name);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), { "--gtest_filter=ProfileWindowChild.SavesItsProfiles" });
        savers.push_back(std::move(p));
    }
    for (const auto& p : savers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    const QStringList names = readProfileNames(f().localMachine());
    EXPECT_EQ(names.size(), 75);
    for (const char* name : { "a", "b", "c" }) {
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(names.contains(name + QString::number(i))) << name << i;
    }
}

// A new profile starts with the modern pages and no feed; a profile stored
// before the page style reads as the classic pages without a feed, also after
// a profile that chose otherwise; both are stored after every other value.
TEST_F(ProfileWindow, PageStyleAndFeedAreReadAfterEveryOtherValue)
{
    EXPECT_EQ(f().PageStyle->currentIndex(), 1);
    EXPECT_FALSE(f().PublishFeed->isChecked());

    fillControls(f());
    f().PageStyle->setCurrentIndex(1);
    f().PublishFeed->setChecked(true);
    f().SaveProfile();
    const QByteArray saved = hiveBytes(hivePath());
    EXPECT_TRUE(saved.contains("\"SourceCAFile\"=\"\"\r\n"
                               "\"PageStyle\"=dword:00000001\r\n"
                               "\"PublishFeed\"=dword:00000001\r\n"
                               "\"WebAddress\"=\"\"\r\n"))
        << saved.toStdString();

    const QByteArray chosen = saved.mid(saved.indexOf("\"FTPHostName\""));
    const struct {
        const char* what;
        QByteArray values;
        int style;
        bool feed;
    } cases[] = {
        { "stored before them", kStoredProfileValues, 0, false },
        { "stored with them", chosen.left(chosen.indexOf("\r\n\r\n") + 2), 1, true },
        { "a style out of the list",
            QByteArray(chosen.left(chosen.indexOf("\r\n\r\n") + 2))
                .replace("\"PageStyle\"=dword:00000001", "\"PageStyle\"=dword:00000009"),
            1, true },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeHive(hivePath(), hiveText("", profileSection("on", chosen) + profileSection("fs", c.values))));
        auto window = freshWindow();
        window->LoadProfile("on");
        window->LoadProfile("fs");
        EXPECT_EQ(window->PageStyle->currentIndex(), c.style) << c.what;
        EXPECT_EQ(window->PublishFeed->isChecked(), c.feed) << c.what;
    }
}
