// Whole passes of PublishPass with no window: a program folder of the
// delivered images and templates, a calendar of one entry, a fixed clock, the
// loopback FTP server, and an observer that records what the pass tells.
#include "base/BrowserLauncher.h"
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Log.h"
#include "base/ScriptedDialogs.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"
#include "publish/LocalFiles.h"
#include "publish/PublishPass.h"
#include "publish/StagingLock.h"
#include "settings/ProfileStore.h"
#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryLocations.h"
#include "support/FtpTestServer.h"

#include "QtPrinters.h"
#include "publish/PublishTestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace publishtest;

namespace {

// Hands panel and tray texts on to a RecordingStatusSink and turns the other notices into a
// counter and strings, so that a test can compare whole values once the pass is over. The lists
// only grow: a test that runs two passes and looks at both clears them in between.
class RecordingObserver : public PassObserver {
public:
    void setPanelText(int panel, const QString& text) override { status.setPanelText(panel, text); }
    QString panelText(int panel) const override { return status.panelText(panel); }
    bool windowIsNormal() const override { return true; }
    void setTrayHint(const QString& text) override { status.setTrayHint(text); }
    void searchMade() override { ++searches; }
    void settingsRefused(const ProfileFault& fault) override { refused.append(fault.field + ": " + fault.message); }
    void filesListed(const QString& folder, const QString& mask, const QStringList& names) override
    {
        listed.append(folder + mask + " " + names.join(','));
    }

    RecordingStatusSink status;
    int searches = 0;
    QStringList refused;
    QStringList listed;
};

// GoogleTest makes a new fixture for each test, so folder, profile and counters start fresh. The
// dialogs, the browser launcher, the clock and the log settings are global, and TearDown() has to
// put them back.
class WindowlessPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setDialogs(&scripted);
        setBrowserLauncher(&browser);
        LogFile = path("program/Log.txt");
        LogEnabled = true;
        // 22 December 2000, 08:00.
        setClockForTesting([] { return encodeDateTime(2000, 12, 22, 8, 0, 0); });
        const QString assets = QStringLiteral(VELLORA_SOURCE_DIR "/assets/");
        // QFile::copy() makes no folders, so the target has to exist before the loops copy into
        // it.
        QDir().mkpath(programDir());
        for (const QString& name : QDir(assets).entryList({ "*.gif" }, QDir::Files))
            QFile::copy(assets + name, programDir() + name);
        for (const char* folder : { "zun", "zunlocal" }) {
            QDir().mkpath(programDir() + folder);
            for (const QString& name : QDir(assets + folder).entryList(QDir::Files))
                QFile::copy(assets + folder + "/" + name, programDir() + folder + "/" + name);
        }
        // The meeting starts two hours after the fixed clock, on the day published as today. Its
        // times carry neither a Z nor a zone, so they are local times and the result does not hang
        // on the zone of the machine.
        writeFile(path("outlook/calendar.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20001201T000000Z\r\nDTSTART:20001222T100000\r\n"
            "DTEND:20001222T110000\r\nSUMMARY:Budget meeting\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
        writeFile(path("outlook/contacts.vcf"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nN:Doe;Jane;;;\r\nORG:Example\r\nEND:VCARD\r\n");
        // The staging folder lies below stagingRoot and is named after the initials: "ab" gives
        // program/ab/, the path staging() builds for the comparisons.
        environment.programDir = programDir();
        environment.stagingRoot = programDir();
        environment.relativeServerRootBase = programDir();
        environment.versionText = "1.0.6 Build 2";
        environment.outlook = std::make_shared<OutlookSubstituteApplication>(
            OutlookDataFolder { .path = path("outlook/"), .given = true });
        environment.retryWaitMilliseconds = 100;
        // Both values show up in names the tests expect: the initials in the folder /zun/ab/ on
        // the server, the web password as the prefix of pw_today.htm.
        profile.initials = "ab";
        profile.webPassword = "pw";
        profile.dayDuration = 3;
        profile.security = 0; // the test server speaks plain FTP
        profile.connections = 1;
    }
    void TearDown() override
    {
        // The dialogs and the launcher are members of this fixture, which is destroyed right after
        // TearDown(). Pointers left installed would dangle in the next test.
        setDialogs(nullptr);
        setBrowserLauncher(nullptr);
        setClockForTesting(nullptr);
        LogFile.clear();
        LogEnabled = false;
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString programDir() const { return path("program/"); }
    QString staging() const { return programDir() + "ab/"; }

    // Needs a server that is already running, since its port is copied here. Call it before run(),
    // and keep the server alive until the pass has ended.
    void useFtp(const FtpTestServer& server)
    {
        profile.upload = true;
        profile.hostName = server.host();
        profile.userName = "user";
        profile.password = "secret";
        profile.proxyPort = QString::number(server.port());
    }

    // Builds a new pass for each call. The callback returns a copy of the fixture's profile as it
    // is at that moment, so a test changes the fields between two runs and the next pass sees
    // them. The count in `asked` goes on over all runs of a test.
    PassResult run()
    {
        PublishPass pass(environment, observer, [this] {
            ++asked;
            return profile;
        });
        bool publishing = false;
        const PassResult result = pass.run(publishing);
        // Checked here rather than in the tests, so that the passes that end early, refused or
        // busy, are covered too.
        EXPECT_FALSE(publishing);
        return result;
    }

    // Declared first and so destroyed last: the environment, with the Outlook substitute that was
    // given a path in this folder, is gone before the folder is deleted.
    QTemporaryDir dir;
    ScriptedDialogs scripted;
    RecordingBrowserLauncher browser;
    PassEnvironment environment;
    Profile profile;
    RecordingObserver observer;
    int asked = 0;
};

} // namespace

TEST_F(WindowlessPass, WritesThePagesAndSaysWhatItWrote)
{
    const PassResult result = run();
    EXPECT_EQ(result.end, PassEnd::Normal);
    EXPECT_EQ(result.stagingFolder, staging());
    const QStringList pages = listLocalFiles(staging(), "*.htm");
    // The clock stands on 22 December, whose entry is expected in pw_today.htm; the day after
    // carries its date in the name.
    for (const char* name : { "pw_2000-12-23.htm", "pw_calendar.htm", "pw_contacts.htm", "pw_today.htm" })
        EXPECT_TRUE(pages.contains(name)) << name;
    EXPECT_EQ(result.pagesWritten, pages.size());
    EXPECT_EQ(result.filesSent, 0) << "no upload asked for";
    EXPECT_TRUE(readFile(staging() + "pw_today.htm").contains("Budget meeting"));
    EXPECT_TRUE(QFileInfo::exists(staging() + "today.gif"));
    EXPECT_EQ(observer.searches, 1);
    EXPECT_GT(asked, 5) << "each step asks for the profile as it stands";
    EXPECT_TRUE(observer.refused.isEmpty());
    // Nobody could answer a dialog in a pass without a window, so even one counts as a failure.
    EXPECT_TRUE(scripted.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(programDir() + "registry")) << "nothing asked it to store the profile";
}

TEST_F(WindowlessPass, UploadsTheSetByFtpFromTheFilesOfTheStagingFolder)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    useFtp(server);
    const PassResult result = run();
    ASSERT_EQ(result.end, PassEnd::Normal) << logLines().join('\n').toStdString();
    const QStringList staged = listLocalFiles(staging(), "*.*");
    // The names are joined into one string, so the observer must have been told the same files in
    // the same order as this listing made after the pass.
    EXPECT_TRUE(observer.listed.contains(staging() + "*.* " + staged.join(',')))
        << observer.listed.join('\n').toStdString();
    for (const QString& name : staged)
        EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/" + name))) << name.toStdString();
    // Only a lower bound, so files sent from elsewhere than the staging folder do not fail the
    // test.
    EXPECT_GE(result.filesSent, staged.size());
    EXPECT_EQ(observer.panelText(0), "Upload successful");
    EXPECT_EQ(observer.status.trayHint(), "Vellora for Outlook 1.0.6 Build 2");
}

// A refusal names the value at fault; the window maps it to its tab and field.
TEST_F(WindowlessPass, ARuleThatRefusesTheProfileNamesItsValue)
{
    // Upload is switched on without useFtp(), so no test has filled in the host name and the
    // upload's rules refuse it.
    profile.upload = true;
    PassResult result = run();
    EXPECT_EQ(result.end, PassEnd::ValidationFailed);
    EXPECT_EQ(observer.refused, QStringList { "FTPHostName: Please type a valid FTP Host Address" });
    EXPECT_EQ(result.pagesWritten, listLocalFiles(staging(), "*.htm").size())
        << "the pages were written before the upload's rules";
    EXPECT_GT(result.pagesWritten, 0);

    observer.refused.clear();
    // The word "default" counts as no initials. The host name is still missing here, yet only the
    // initials are refused: they are checked first, before any page is written.
    profile.initials = "default";
    result = run();
    EXPECT_EQ(result.end, PassEnd::NoPages);
    EXPECT_EQ(observer.refused, QStringList { "Initials: Please type your initials" });
    EXPECT_EQ(result.pagesWritten, 0);
}

// Pages an earlier pass left are not this pass's: a pass that never reached
// its collection wrote none.
TEST_F(WindowlessPass, APassThatDidNotCollectWroteNoPages)
{
    // A complete pass comes first, so that the zeros expected below cannot come from an empty
    // staging folder.
    ASSERT_EQ(run().end, PassEnd::Normal);
    const QStringList earlier = listLocalFiles(staging(), "*.htm");
    ASSERT_FALSE(earlier.isEmpty());
    {
        // The braces end the lock before the next pass. Held any longer, it would make that pass
        // end as StagingBusy too, before it tried the calendar folder.
        StagingLock windowPass(staging());
        ASSERT_TRUE(windowPass.acquire(0));
        const PassResult busy = run();
        EXPECT_EQ(busy.end, PassEnd::StagingBusy);
        EXPECT_EQ(busy.pagesWritten, 0);
    }
    profile.calendarFolder = path("nowhere");
    const PassResult unread = run();
    EXPECT_EQ(unread.end, PassEnd::SourceFailed);
    EXPECT_EQ(unread.pagesWritten, 0);
    EXPECT_EQ(listLocalFiles(staging(), "*.htm"), earlier) << "nothing emptied";
}

TEST_F(WindowlessPass, StoresTheProfileOnlyWhenAskedTo)
{
    const RegistryHive hive(localMachineRootName(), path("settings/HKLM.reg"));
    QStringList saved;
    environment.saveProfile = [&](const Profile& p) {
        saved.append(p.initials);
        writeProfile(hive, p);
    };
    ASSERT_EQ(run().end, PassEnd::Normal);
    EXPECT_EQ(saved, QStringList { "ab" });
    EXPECT_EQ(readProfile(hive, "ab").webPassword, "pw");

    environment.saveProfile = {};
    // The changed password makes the second pass tell something: had it stored the profile, the
    // hive would now hold "other" instead of "pw".
    profile.webPassword = "other";
    ASSERT_EQ(run().end, PassEnd::Normal);
    EXPECT_EQ(readProfile(hive, "ab").webPassword, "pw");
}

// A host typed with its port, the way a hosting provider writes it, and the
// pages' web address: the pass splits the host at its start, before it stores
// the profile, reaches that port, and the preview and the status bar name the
// web address.
TEST_F(WindowlessPass, AHostTypedWithItsPortAndTheWebAddressOfThePages)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    // Port 21 is entered below as the wrong one. Were the server listening there, the upload would
    // succeed even if the typed port were ignored.
    ASSERT_NE(server.port(), 21);
    useFtp(server);
    // With a server on port 40021, for example, the host is typed as "host:40021" beside a port
    // field of 21; the split has to give host and 40021, and 40021 replaces the 21.
    profile.hostName = server.host() + ":" + QString::number(server.port());
    profile.proxyPort = "21";
    profile.webAddress = "https://www.example.org/calendar/zun/";
    profile.uploadPreview = true;
    QList<Profile> saved;
    environment.saveProfile = [&](const Profile& p) { saved.append(p); };
    struct SplitObserver : RecordingObserver {
        void hostNameSplit(const HostAndPort& split) override { splits.append(split.host + " " + split.port); }
        QStringList splits;
    } splitting;
    // The observer records the split but does not write it back, so this callback goes on
    // returning the host as typed and port 21. The pass itself has to keep to the split values. It
    // is built here because run() uses the fixture's own observer.
    PublishPass pass(environment, splitting, [this] { return profile; });
    bool publishing = false;
    const PassResult result = pass.run(publishing);

    ASSERT_EQ(result.end, PassEnd::Normal) << logLines().join('\n').toStdString();
    EXPECT_EQ(splitting.splits, QStringList { server.host() + " " + QString::number(server.port()) });
    // Fatal on purpose: the next lines index the list, which must not be empty.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].hostName, server.host());
    EXPECT_EQ(saved[0].proxyPort, QString::number(server.port()));
    EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/pw_today.htm")));
    EXPECT_EQ(splitting.panelText(0), "Upload successful: https://www.example.org/calendar/zun/");
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl("https://www.example.org/calendar/zun/") });
}

// Without a mail account or a server's name for the person, the titles carry
// a live source's user name; a folder's files name no one.
TEST(PageTitleName, FallsBackToALiveSourcesUserName)
{
    Profile live;
    live.calendarSource = int(CalendarSourceKind::CalDav);
    live.sourceUserName = " fred ";
    // A copy that keeps the user name, so the empty title expected at the end comes from the kind
    // of source and not from a missing name. The blanks around " fred " are there to be trimmed.
    Profile folder = live;
    folder.calendarSource = int(CalendarSourceKind::Folder);
    EXPECT_EQ(pageTitleNameOf("Fred Smith", "fred@example.org", "F. Smith", live), "Fred Smith");
    EXPECT_EQ(pageTitleNameOf("", "", "F. Smith", live), "F. Smith");
    EXPECT_EQ(pageTitleNameOf("", "", "", live), "fred");
    EXPECT_EQ(pageTitleNameOf("", "", "", folder), "");
}
