// Whole publish passes of the real window on the offscreen platform, against
// a real loopback FTP server and file-server folders in a temporary folder.
#include "publish/StagingLock.h"
#include "settings/ProgramValues.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "PublishFixture.h"
#include "QtPrinters.h"

using namespace publishtest;

namespace {

using PublishPass = PublishFixture;

// Reads the log as it stands when called. ready() deletes the start-up log, so after a pass the
// list holds just the lines logged since then.
QStringList exceptionLines()
{
    QStringList found;
    for (const QString& line : logLines())
        if (line.startsWith("Error: ExceptionLocation"))
            found.append(line);
    return found;
}

} // namespace

// Covers a full pass from end to end. The server is seeded with one stale file in the user's
// folder and one extra file in the shared folder, because cleaning up must reach the first and
// spare the second.
TEST_F(PublishPass, ToolbarButtonPublishesTheSetByFtp)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    // A day that left the range, and a file of the shared folder no longer delivered.
    writeFile(server.localPath("/zun/ab/pw_1999-01-01.htm"), "old");
    writeFile(server.localPath("/zun/old-entry.htm"), "kept");
    TZUNMainForm& f = ready();
    useFtp(f, server);
    f.UploadPreview->setChecked(true);
    f.SpeedButtonPublishFTP->click();

    // click() returns after the pass has ended, so its results can be checked at once without
    // waiting for a signal.
    EXPECT_FALSE(f.FPublishing);
    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    // The marker tells how far a pass got: 20 here after a complete upload, 10 when there is no
    // target after staging, 11 when the FTP settings are refused.
    EXPECT_EQ(StepMarker, 20);
    const QStringList staged = filesIn(staging());
    for (const QString& name : images() + QStringList { "pw_calendar.htm", "pw_today.htm", "pw_contacts.htm" })
        EXPECT_TRUE(staged.contains(name)) << name.toStdString();
    // The expected names come from the staging folder plus zunlocal, so this exact comparison
    // fails on a missing file as well as on a leftover one.
    EXPECT_EQ(filesIn(server.localPath("/zun/ab")), expectedUserFolder());
    EXPECT_FALSE(QFileInfo::exists(server.localPath("/zun/ab/pw_1999-01-01.htm")));
    EXPECT_EQ(filesIn(server.localPath("/zun")), (QStringList { "index.htm", "old-entry.htm" }));
    EXPECT_EQ(readFile(server.localPath("/zun/index.htm")), readFile(programDir() + "zun/index.htm"));
    // The two index pages have different sources: the shared folder gets the one from zun, the
    // user's folder the one from zunlocal.
    EXPECT_EQ(readFile(server.localPath("/zun/ab/index.htm")), readFile(programDir() + "zunlocal/index.htm"));
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(f.panelText(0), "Upload successful");
    EXPECT_EQ(f.panelText(1), "");
    EXPECT_EQ(f.trayHint(), "Vellora for Outlook " + VersionText);
    // The preview address is built from the host and the shared folder, without the port the FTP
    // server listens on.
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl("http://127.0.0.1/zun") });
    EXPECT_EQ(exceptionLines(), QStringList());
    EXPECT_TRUE(scripted.shown().isEmpty());
}

// A server on a port of its own, typed into the host field as "host:port" the
// way a hosting provider writes it, and a web address of the pages given: the
// pass reaches that port, the preview opens the pages' address and the status
// bar names it. The toolbar button takes no focus: a pass started from the
// host field splits it as leaving the field does.
TEST_F(PublishPass, AHostTypedWithItsPortAndTheWebAddressOfThePages)
{
    for (const bool leftFirst : { true, false }) {
        SCOPED_TRACE(leftFirst ? "the host field left" : "the pass started from the host field");
        FtpTestServer server;
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        ASSERT_NE(server.port(), 21);
        browser.clear();
        TZUNMainForm& f = ready();
        useFtp(f, server);
        f.ProxyPort->setText("21");
        clearAndType(f.edHostName, server.host() + ":" + QString::number(server.port()));
        if (leftFirst)
            leave(f.edHostName);
        f.edWebAddress->setText("https://www.example.org/calendar/zun/");
        f.UploadPreview->setChecked(true);
        f.SpeedButtonPublishFTP->click();

        EXPECT_EQ(f.edHostName->text(), server.host());
        EXPECT_EQ(f.ProxyPort->text(), QString::number(server.port()));
        EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
        EXPECT_EQ(filesIn(server.localPath("/zun/ab")), expectedUserFolder());
        EXPECT_EQ(f.panelText(0), "Upload successful: https://www.example.org/calendar/zun/");
        EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl("https://www.example.org/calendar/zun/") });
        EXPECT_TRUE(scripted.shown().isEmpty());
        form.reset();
    }
}

// The upload folder is given as "/www", so the pass has to put in the separator itself: the files
// belong in /www/zun, not in /wwwzun.
TEST_F(PublishPass, UploadMenuStartsTheSamePassAndAnUploadFolderWithoutItsSlash)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = ready();
    useFtp(f, server, "/www");
    // Triggering a disabled action does nothing in Qt, so this check keeps a disabled menu from
    // showing up later as missing files.
    ASSERT_TRUE(f.UploadMenu->isEnabled());
    f.UploadMenu->trigger();
    EXPECT_EQ(filesIn(server.localPath("/www/zun/ab")), expectedUserFolder());
    EXPECT_EQ(filesIn(server.localPath("/www/zun")), QStringList { "index.htm" });
    EXPECT_EQ(f.panelText(0), "Upload successful");
}

TEST_F(PublishPass, WithoutTargetsThePassEndsAfterStagingWithoutAWord)
{
    TZUNMainForm& f = ready();
    // A file-server copy asked for without a root is skipped too.
    f.UploadIntranet->setChecked(true);
    f.edIntranetServerRoot->clear();
    f.PublishNow();
    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_EQ(StepMarker, 10);
    EXPECT_TRUE(filesIn(staging()).contains("pw_today.htm"));
    EXPECT_TRUE(filesIn(staging()).contains("webtoday.gif"));
    EXPECT_TRUE(scripted.shown().isEmpty());
    EXPECT_EQ(logLines(), QStringList());
}

TEST_F(PublishPass, PlaceholderInTheFtpSettingsStopsBeforeAnythingIsSent)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = ready();
    f.show();
    useFtp(f, server);
    useFileServer(f, path("server/"));
    f.UploadPreview->setChecked(true);
    f.edPassword->setText("Password");
    // Starts on another page, so that the check of the current page below proves the pass itself
    // brought the faulty field into view.
    f.PageControl->setCurrentWidget(f.TabSheetSettings);
    // The fields that name the pass's folders cannot be edited while it runs.
    QList<bool> heldWhileShown;
    // The callback runs inside PublishNow(), while the message box is up, which is the one moment
    // the test can see the fields held.
    scripted.setWhileShown([&](const ScriptedDialogs::Shown&) {
        for (QLineEdit* field : { f.edInitials, f.WebPassword, f.edUploadDir, f.edIntranetServerRoot })
            heldWhileShown.append(field->isReadOnly());
    });
    f.PublishNow();
    // One value per field for a single box; a second box would add four more and fail the
    // comparison.
    EXPECT_EQ(heldWhileShown, (QList<bool> { true, true, true, true }));
    // A pass that stops early must release the fields too, or the user could not correct the
    // settings.
    for (QLineEdit* field : { f.edInitials, f.WebPassword, f.edUploadDir, f.edIntranetServerRoot })
        EXPECT_FALSE(field->isReadOnly());

    EXPECT_EQ(f.lastPassEnd(), PassEnd::ValidationFailed);
    EXPECT_EQ(scripted.messages(), QStringList { "Please type a valid FTP site Password" });
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabSheetTCPIP);
    EXPECT_EQ(f.focusWidget(), f.edPassword);
    EXPECT_EQ(StepMarker, 11);
    // The file-server copy (and its preview) came first; the FTP server saw nothing.
    EXPECT_EQ(filesIn(path("server/ab")), expectedUserFolder());
    // Exactly one page is opened, the file server's; the refused FTP half adds no preview of its
    // own.
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl::fromLocalFile(path("server/index.htm")) });
    EXPECT_TRUE(server.events("CONNECT").isEmpty());
}

TEST_F(PublishPass, HostPlaceholderInCapitalsIsRefusedAUserNameInOtherCaseIsNot)
{
    FtpTestServer::Options options;
    // The account must match what useFtp() leaves in place: the second pass replaces the user name
    // but keeps the password "secret".
    options.users = { { "username", "secret" } };
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = ready();
    useFtp(f, server);
    f.edHostName->setText(PlaceholderHost.toUpper());
    f.PublishNow();
    EXPECT_EQ(scripted.messages(), QStringList { "Please type a valid FTP Host Address" });

    // Without this the first pass's message would still be listed and the check for no messages
    // would fail.
    scripted.clear();
    f.edHostName->setText(server.host());
    f.edUserName->setText("username");
    f.PublishNow();
    EXPECT_TRUE(scripted.messages().isEmpty());
    EXPECT_EQ(f.panelText(0), "Upload successful");
}

TEST_F(PublishPass, WrongPasswordSendsNothingAndSaysSo)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = ready();
    useFtp(f, server);
    f.edPassword->setText("wrong");
    f.PublishNow();
    // A refused login ends the same way as a server that does not answer; the status text tells
    // the two apart.
    EXPECT_EQ(f.lastPassEnd(), PassEnd::ConnectFailed);
    EXPECT_EQ(f.panelText(0), "Bad password connecting to 127.0.0.1");
    EXPECT_TRUE(server.events("STOR").isEmpty());
    EXPECT_EQ(exceptionLines(), QStringList { "Error: ExceptionLocation : #13" });
    EXPECT_TRUE(scripted.shown().isEmpty());
    EXPECT_FALSE(f.FPublishing);
}

// Commands that arrive while a pass runs: a second pass does nothing at all,
// the preview refuses with a status text rather than rewrite the folder the
// pass reads.
TEST_F(PublishPass, CommandsDuringAPassDoNotDisturbIt)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = ready();
    useFtp(f, server);
    QStringList seen;
    bool fired = false;
    // With an interval of 0 the timer fires whenever events are processed, so it gets its turn
    // when the running pass pumps messages.
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (fired || !f.FPublishing)
            return;
        // Set before the commands are triggered, so that a timeout arriving while they run does
        // not trigger them again.
        fired = true;
        const int marker = StepMarker;
        f.Publishnow1->trigger(); // the tray's "Publish now"
        f.PreviewMenu->trigger();
        // The text is taken here because the pass goes on to overwrite the panel. A marker
        // difference of 0 shows that the second command did not start stepping through a pass.
        seen << f.panelText(0) << QString::number(StepMarker - marker);
    });
    poke.start(0);
    f.PublishNow();
    poke.stop();
    // If the timer had not caught the pass running, the checks below would pass without having
    // tested anything.
    ASSERT_TRUE(fired);
    EXPECT_EQ(seen, (QStringList { "Preview not started: publishing in progress", "0" }));
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_TRUE(browser.opened().isEmpty());
    EXPECT_EQ(f.panelText(0), "Upload successful");
    EXPECT_TRUE(scripted.shown().isEmpty());
}

// A pass of another process on the same staging folder holds its lock.
TEST_F(PublishPass, StagingFolderLockedByAnotherPassIsNotTouched)
{
    TZUNMainForm& f = ready();
    writeFile(staging() + "pw_today.htm", "the other pass's page");
    // The lock object lives to the end of the test, so the folder stays locked during the whole of
    // PublishNow().
    StagingLock other(f.stagingFolder());
    ASSERT_TRUE(other.acquire(0));
    // The marker is not part of the window and may keep a value from an earlier pass; starting
    // from 0 shows that this one stopped before its first step.
    StepMarker = 0;
    f.PublishNow();
    EXPECT_EQ(f.lastPassEnd(), PassEnd::StagingBusy);
    EXPECT_EQ(StepMarker, 0);
    EXPECT_EQ(readFile(staging() + "pw_today.htm"), "the other pass's page");
    EXPECT_TRUE(f.panelText(0).startsWith("Another publish pass is using " + staging()))
        << f.panelText(0).toStdString();
    EXPECT_FALSE(f.FPublishing);
}
