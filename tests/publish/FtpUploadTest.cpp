#include "publish/FtpUpload.h"

#include "base/BrowserLauncher.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/StatusSink.h"
#include "gui/tabs/FileListWidget.h"
#include "net/ftp/FtpClient.h"
#include "support/FtpTestServer.h"

#include "PublishTestFiles.h"
#include "QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace publishtest;

namespace {

// The tray hint at rest, which a pass must put back however it ends. Its version part has to match
// versionText in settingsFor.
const QString kRest = QStringLiteral("Vellora for Outlook 1.0.6 Build 2");

// A program folder with two images, both template folders and a staging
// folder "ab" holding four pages and the staged images; the upload is run
// against a real loopback server.
class FtpUploadTest : public ::testing::Test {
protected:
    // The log settings, the step marker and the browser launcher are not members of the fixture,
    // so each test sets them afresh before it builds its program folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LogFile = dir.filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
        StepMarker = 0;
        setBrowserLauncher(&browser);
        // The final "/" matters: file and folder names are appended to this path by plain
        // concatenation.
        program = dir.filePath(QStringLiteral("program/"));
        for (const char* image : { "a.gif", "b.gif" }) {
            writeFile(program + QLatin1String(image), QByteArray("GIF89a ") + image);
            // The staged image has the same bytes as the one in the program folder. It is sent
            // once with the staged files and again with the image group, so its content on the
            // server cannot tell which group stored it last.
            writeFile(program + QStringLiteral("ab/") + QLatin1String(image), QByteArray("GIF89a ") + image);
        }
        for (const char* page : { "pw_calendar.htm", "pw_2000-12-23.htm", "pw_today.htm", "pw_contacts.htm" })
            writeFile(program + QStringLiteral("ab/") + QLatin1String(page), QByteArray("page ") + page);
        // The two index.htm files differ in content on purpose: reading one back shows which
        // template folder it came from.
        writeFile(program + QStringLiteral("zun/index.htm"), "shared entry page");
        writeFile(program + QStringLiteral("zun/style.css"), "shared style");
        writeFile(program + QStringLiteral("zunlocal/index.htm"), "user folder guard");
    }
    void TearDown() override
    {
        // The launcher points at a member of this fixture, so it must be unset before that member
        // is destroyed.
        setBrowserLauncher(nullptr);
        LogFile.clear();
        LogEnabled = false;
    }

    // Settings for a pass that succeeds against this server. Host and port are taken from the
    // running server, so it must have started before this is called; tests then change single
    // fields to provoke a case.
    FtpUploadSettings settingsFor(const FtpTestServer& server) const
    {
        FtpUploadSettings s;
        s.hostName = server.host();
        s.userName = QStringLiteral("user");
        s.password = QStringLiteral("secret");
        s.port = server.port();
        s.uploadDir = QStringLiteral("/");
        s.initials = QStringLiteral("ab");
        s.stagingFolder = program + QStringLiteral("ab/");
        s.programDir = program;
        s.versionText = QStringLiteral("1.0.6 Build 2");
        s.retryWaitMilliseconds = 100; // a new attempt need not wait here
        return s;
    }

    // Runs one whole upload, with its repeated attempts, and hands back the outcome; an Error
    // thrown inside passes through to the test. The hooks are built anew for each call, while the
    // client, the list and the collected states are members and carry over between calls in one
    // test.
    FtpUploadOutcome upload(const FtpUploadSettings& s)
    {
        FtpUploadHooks hooks;
        hooks.listFiles = [this](const QString& folder, const QString& mask) {
            // Folder and mask are set before refresh, so the names returned belong to this request
            // and not to the one before.
            list.setDirectory(folder);
            list.setMask(mask);
            list.refresh();
            return list.fileNames();
        };
        // The lambda looks up the member when it is asked, so a test can replace ending at any
        // time before the upload.
        hooks.programEnding = [this] { return ending(); };
        // The client's state texts go two ways: into states, where a test can search them alone,
        // and into the sink, where they mix with the texts the upload itself writes.
        ftp.setStateHandler([this](const QString& text) {
            states.append(text);
            sink.setPanelText(StatusSink::StatePanel, text);
        });
        return UploadByFtp(ftp, s, sink, hooks);
    }

    // The texts written into one panel, in order.
    QStringList panelHistory(int panel) const
    {
        QStringList texts;
        // An entry has the form "1:File 1 of 6 files uploaded". The colon belongs to the prefix,
        // so that panel 1 does not also match a number such as 10, and it is cut off with the
        // number.
        const QString prefix = QString::number(panel) + QLatin1Char(':');
        for (const QString& entry : sink.history())
            if (entry.startsWith(prefix))
                texts.append(entry.mid(prefix.size()));
        return texts;
    }
    // Tray hints share the sink's history with the panel texts and are told apart by the "tray:"
    // prefix, whose five characters are removed.
    QStringList trayHistory() const
    {
        QStringList texts;
        for (const QString& entry : sink.history())
            if (entry.startsWith(QLatin1String("tray:")))
                texts.append(entry.mid(5));
        return texts;
    }

    QTemporaryDir dir;
    QString program;
    RecordingStatusSink sink;
    RecordingBrowserLauncher browser;
    FileListWidget list;
    FtpClient ftp;
    QStringList states;
    std::function<bool()> ending = [] { return false; };
};

// The tree a clean pass leaves below the given upload folder U (with its "/").
QStringList cleanTree(const QString& u)
{
    // The user folder's index.htm comes from zunlocal and the rest of that folder from staging.
    // The image group adds no new names, because both images are staged already: 11 uploads leave
    // 10 files.
    QStringList tree { u + "zun/", u + "zun/ab/", u + "zun/ab/a.gif", u + "zun/ab/b.gif", u + "zun/ab/index.htm",
        u + "zun/ab/pw_2000-12-23.htm", u + "zun/ab/pw_calendar.htm", u + "zun/ab/pw_contacts.htm",
        u + "zun/ab/pw_today.htm", u + "zun/index.htm", u + "zun/style.css" };
    // The levels above "zun/" are folders of the tree too.
    QString level = "/";
    // For "/web/site/" this adds "/web/" and "/web/site/"; for "/" there are no parts and nothing
    // is added. Building starts at "/", so u has to be an absolute path.
    for (const QString& part : u.split('/', Qt::SkipEmptyParts)) {
        level += part + "/";
        tree.append(level);
    }
    // The folders were appended after the files, so the list is sorted to compare equal with the
    // server's listing.
    tree.sort();
    return tree;
}

} // namespace

TEST_F(FtpUploadTest, CleanPassSendsTheFourGroupsOverOneLogin)
{
    // The second and third case expect the same tree, which shows that a missing final "/" is
    // supplied and not joined to "zun".
    const struct {
        const char* uploadDir;
        const char* u;
    } cases[] = {
        { "/", "/" }, { "/web/site/", "/web/site/" }, { "/web/site", "/web/site/" }, // typed without its final "/"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uploadDir);
        FtpTestServer server;
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        // Sink, browser and log outlive a single case, so they are emptied here; otherwise texts
        // and opened pages of the case before would count for this one.
        sink = RecordingStatusSink();
        browser.clear();
        QFile::remove(LogFile);
        FtpUploadSettings s = settingsFor(server);
        s.uploadDir = QString::fromUtf8(c.uploadDir);
        s.uploadPreview = true;
        const FtpUploadOutcome outcome = upload(s);

        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
        EXPECT_EQ(outcome.attempts, 1);
        EXPECT_EQ(server.remoteTree(), cleanTree(QString::fromUtf8(c.u)));
        const QString user = server.localPath(QString::fromUtf8(c.u) + "zun/ab/");
        // The user templates go up last and replace a page or image of the same name.
        EXPECT_EQ(readFile(user + "index.htm"), "user folder guard");
        EXPECT_EQ(readFile(user + "pw_today.htm"), "page pw_today.htm");
        EXPECT_EQ(readFile(server.localPath(QString::fromUtf8(c.u) + "zun/index.htm")), "shared entry page");
        // One login and one QUIT show that the four groups share a connection instead of opening
        // one each.
        EXPECT_EQ(server.loginCount(), 1);
        EXPECT_EQ(server.events("QUIT").size(), 1);
        EXPECT_EQ(sink.panelText(0), "Upload successful");
        EXPECT_EQ(sink.panelText(1), "");
        EXPECT_EQ(sink.trayHint(), kRest);
        EXPECT_EQ(StepMarker, 20);
        EXPECT_EQ(logLines(), QStringList());
        // The web preview names the host and "/zun", whatever the upload folder.
        EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl("http://127.0.0.1/zun") });
    }
}

TEST_F(FtpUploadTest, OldDayPagesGoButTheSharedFolderIsNeverEmptied)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    // The server is filled before the pass with one page that staging no longer holds, one that it
    // will replace and one file in the shared folder that has no local counterpart.
    writeFile(server.localPath("/zun/ab/pw_1999-01-01.htm"), "a day that left the range");
    writeFile(server.localPath("/zun/ab/pw_today.htm"), "yesterday's today page");
    writeFile(server.localPath("/zun/removed-template.htm"), "no longer delivered");
    upload(settingsFor(server));

    // The stale day page is missing from the expected tree, while the unknown file in the shared
    // folder is added to it: emptying is limited to the user's own folder.
    QStringList expected = cleanTree("/");
    expected.append("/zun/removed-template.htm");
    expected.sort();
    EXPECT_EQ(server.remoteTree(), expected);
    EXPECT_EQ(readFile(server.localPath("/zun/ab/pw_today.htm")), "page pw_today.htm");
    EXPECT_EQ(sink.panelText(0), "Upload successful");
}

TEST_F(FtpUploadTest, ProgressTextsCountEachGroupFromOne)
{
    // Six day pages, 10 to 15 January, join the six files from SetUp. Twelve files take the
    // counter to two digits.
    for (int i = 0; i < 6; ++i) // twelve files in the staging folder
        writeFile(program + QString("ab/pw_2001-01-%1.htm").arg(i + 10), "day");
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    upload(settingsFor(server));

    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(QString("File %1 of 12 files uploaded").arg(i));
    expected << "File 1 of 2 files uploaded"
             << "File 2 of 2 files uploaded"; // images
    expected << "File 1 of 2 files uploaded"
             << "File 2 of 2 files uploaded"; // shared templates
    expected << "File 1 of 1 files uploaded"; // user templates
    // The last write empties the progress panel once the final group is done.
    expected << "";
    EXPECT_EQ(panelHistory(1), expected);

    // The expected hints follow the order in which filesIn returns the names, so it must agree
    // with the order the upload's own file list gives.
    const QStringList staged = filesIn(program + "ab/");
    QStringList hints;
    for (const QString& name : staged)
        hints.append("Vellora for Outlook, Uploading : " + name);
    hints << "Vellora for Outlook, Uploading : a.gif"
          << "Vellora for Outlook, Uploading : b.gif"
          << "Vellora for Outlook, Uploading : index.htm"
          << "Vellora for Outlook, Uploading : style.css"
          << "Vellora for Outlook, Uploading : index.htm" << kRest;
    EXPECT_EQ(trayHistory(), hints);
}

TEST_F(FtpUploadTest, MinimisedWindowGetsNoProgressOrResultTextButTheTrayHintChanges)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    sink.setWindowIsNormal(false);
    upload(settingsFor(server));
    // Not even the closing empty text is written while the window is not in its normal state.
    EXPECT_EQ(panelHistory(1), QStringList());
    EXPECT_FALSE(panelHistory(0).contains("Upload successful"));
    // Four pages, two staged images, two program images, two shared templates, one user template
    // and the hint at rest: 12 hints, the same as with an open window.
    EXPECT_EQ(trayHistory().size(), 4 + 2 + 2 + 2 + 1 + 1);
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
}

TEST_F(FtpUploadTest, ConnectionErrorsShowTheirTextAndSendNothing)
{
    // One server serves both cases. The first is turned away at login, and the second never
    // reaches it, because names under ".invalid" are reserved and do not resolve.
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const struct {
        const char* host;
        const char* password;
        const char* text;
    } cases[] = {
        { "127.0.0.1", "wrong", "Bad password connecting to 127.0.0.1" },
        { "nosuch.invalid", "secret", "Unable to resolve host name 'nosuch.invalid'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sink = RecordingStatusSink();
        QFile::remove(LogFile);
        FtpUploadSettings s = settingsFor(server);
        s.hostName = QString::fromUtf8(c.host);
        s.password = QString::fromUtf8(c.password);
        s.uploadPreview = true;
        const FtpUploadOutcome outcome = upload(s);
        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::ConnectFailed);
        // A failed connection is final: unlike a failed transfer, it is not tried again.
        EXPECT_EQ(outcome.attempts, 1);
        EXPECT_EQ(sink.panelText(0), QString::fromUtf8(c.text));
        EXPECT_EQ(logLines(), (QStringList { QString("Error: ") + c.text, "Error: ExceptionLocation : #13" }));
        EXPECT_EQ(sink.trayHint(), kRest);
        EXPECT_EQ(StepMarker, 20);
        EXPECT_TRUE(browser.opened().isEmpty());
    }
    EXPECT_TRUE(server.events("STOR").isEmpty());
    // An empty tree also proves that no folder was made before the login failed.
    EXPECT_EQ(server.remoteTree(), QStringList());
}

TEST_F(FtpUploadTest, ProxyFormLogsInAsUserAtHostThroughTheProxyAddress)
{
    FtpTestServer::Options options;
    // The server plays the proxy on a second loopback address. A client that ignored the proxy
    // setting would have to resolve the ".test" name, which is reserved and has no public address.
    options.proxyAddress = "127.0.0.2";
    options.proxyHost = "ftp.example.test";
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    FtpUploadSettings s = settingsFor(server);
    s.hostName = "ftp.example.test"; // only the proxy knows it
    s.useProxy = true;
    s.proxy = "127.0.0.2";
    s.uploadPreview = true;
    upload(s);

    EXPECT_EQ(server.events("PROXY-LOGIN"), QStringList { "user@ftp.example.test" });
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
    // The connection goes to the proxy's address, while the login name and the preview address
    // further down carry the real host.
    EXPECT_TRUE(states.contains("Connecting to 127.0.0.2")) << states.join(" | ").toStdString();
    EXPECT_EQ(sink.panelText(0), "Upload successful");
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl("http://ftp.example.test/zun") });
}

// At a hosting provider the FTP host is rarely where the pages are read: a web
// address given is what the preview opens and the status bar names (without a
// login written into it).
TEST_F(FtpUploadTest, TheWebAddressGivenIsOpenedAndNamed)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const struct {
        const char* given;
        QUrl opened;
        const char* said;
    } cases[] = {
        { "https://www.example.org/calendar/zun/", QUrl("https://www.example.org/calendar/zun/"),
            "Upload successful: https://www.example.org/calendar/zun/" },
        { "www.example.org/cal", QUrl("http://www.example.org/cal"), "Upload successful: http://www.example.org/cal" },
        { "https://fred:pw@www.example.org/", QUrl("https://fred:pw@www.example.org/"),
            "Upload successful: https://www.example.org/" },
    };
    for (const auto& c : cases) {
        browser.clear();
        FtpUploadSettings s = settingsFor(server);
        s.uploadPreview = true;
        s.webAddress = QString::fromUtf8(c.given);
        upload(s);
        EXPECT_EQ(sink.panelText(0), QString::fromUtf8(c.said)) << c.given;
        EXPECT_EQ(browser.opened(), QList<QUrl> { c.opened }) << c.given;
    }
}

TEST_F(FtpUploadTest, UploadFolderWithoutLeadingSlashLiesInTheAccountsHomeFolder)
{
    FtpTestServer::Options options;
    // The login starts in this folder, so the relative "site" has to end up as "/home/user/site/"
    // and not as "/site/".
    options.homeFolder = "/home/user";
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    FtpUploadSettings s = settingsFor(server);
    s.uploadDir = "site";
    upload(s);
    QStringList expected = cleanTree("/home/user/site/");
    EXPECT_EQ(server.remoteTree(), expected);
    EXPECT_EQ(sink.panelText(0), "Upload successful");
}

// What a hostile or odd server lists in the user's folder: names holding a
// path, names the protocol cannot carry, names a case-insensitive server or
// one trimming blanks takes for pages of the set, and a subfolder. Only the
// one stale plain file is deleted; the pass sends everything, and the names
// it could not delete are named in one warning.
TEST_F(FtpUploadTest, OnlyPlainStaleNamesAreDeletedAndSubfoldersAreLeftAlone)
{
    FtpTestServer::Options options;
    options.logCommands = true;
    // A name with a line break reaches the client as two lines: two names
    // that are not there, so the server refuses their deletion.
    options.listExtra
        = { "..\\index.htm", "sub/x", "/etc/x", "..", "a\x01z.htm", "caf\xe9.htm", "\x1b]0;title\x07", "a\rb.htm" };
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    writeFile(server.localPath("/zun/ab/sub/kept.htm"), "inside a subfolder");
    writeFile(server.localPath("/zun/ab/old.htm"), "stale");
    writeFile(server.localPath("/zun/ab/PW_TODAY.HTM"), "the same page to a server ignoring case");
    writeFile(server.localPath("/zun/ab/B.GIF"), "the same image to a server ignoring case");
    writeFile(server.localPath("/zun/ab/pw_contacts.htm "), "the same page to a server trimming blanks");
    const FtpUploadOutcome outcome = upload(settingsFor(server));

    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_EQ(outcome.filesNotSent, 0);
    EXPECT_EQ(sink.panelText(0), "Upload successful");
    QStringList deletions;
    for (const QString& command : server.commands())
        if (command.startsWith("DELE"))
            deletions << command;
    EXPECT_EQ(deletions, (QStringList { "DELE /zun/ab/old.htm", "DELE /zun/ab/a", "DELE /zun/ab/b.htm" }));
    EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/sub/kept.htm")));
    EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/PW_TODAY.HTM")));
    EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/pw_contacts.htm ")));
    EXPECT_EQ(readFile(server.localPath("/zun/ab/pw_today.htm")), "page pw_today.htm");
    EXPECT_EQ(logLines(),
        QStringList {
            QString::fromUtf8("Warning: Error deleting ..\\index.htm, sub/x, /etc/x, a\\x01z.htm, caf\xef\xbf\xbd.htm, "
                              "\\x1b]0;title\\x07, a, b.htm") });
}

// A listing that never ends is read up to its bound: the set goes up, the
// stale files stay, and one warning says so.
TEST_F(FtpUploadTest, EndlessListingIsCutAtItsBound)
{
    FtpTestServer::Options options;
    options.endlessListing = true;
    options.logCommands = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    writeFile(server.localPath("/zun/ab/old.htm"), "stale");
    const FtpUploadOutcome outcome = upload(settingsFor(server));

    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(sink.panelText(0), "Upload successful");
    EXPECT_EQ(readFile(server.localPath("/zun/ab/pw_today.htm")), "page pw_today.htm");
    const QStringList log = logLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(),
        "Warning: The listing of /zun/ab/ is longer than the client reads; files no longer part of the set may be "
        "left");
    // Nothing of a listing cut off at its size is taken for a stale file.
    EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/old.htm")));
    for (const QString& command : server.commands())
        EXPECT_FALSE(command.startsWith("DELE")) << command.toStdString();
}

// Stale files past the bound of one pass stay for the next, and the log
// says how many.
TEST_F(FtpUploadTest, StaleDeletionsHaveABoundPerPass)
{
    FtpTestServer::Options options;
    options.logCommands = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    for (int i = 0; i < 2300; ++i)
        writeFile(server.localPath(QString("/zun/ab/old-%1.htm").arg(i)), "stale");
    EXPECT_EQ(upload(settingsFor(server)).end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(
        logLines(), QStringList { "Warning: 300 files no longer part of the set left in /zun/ab/ for the next pass" });
    int deletions = 0;
    for (const QString& command : server.commands())
        deletions += command.startsWith("DELE /zun/ab/old-") ? 1 : 0;
    EXPECT_EQ(deletions, 2000);
    EXPECT_EQ(server.remoteTree().size(), cleanTree("/").size() + 300);

    QFile::remove(LogFile);
    EXPECT_EQ(upload(settingsFor(server)).end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(logLines(), QStringList());
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
}

// A connection closed at a deletion leaves the set whole: the name it was
// closed at is named as not deleted, the stale files never tried are left for
// the next pass, counted in the log.
TEST_F(FtpUploadTest, AConnectionLostWhileDeletingCountsWhatIsLeft)
{
    FtpTestServer::Options options;
    options.logCommands = true;
    options.closeAtCommand = "DELE 3";
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    for (int i = 0; i < 10; ++i)
        writeFile(server.localPath(QString("/zun/ab/old-%1.htm").arg(i)), "stale");
    EXPECT_EQ(upload(settingsFor(server)).end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(sink.panelText(0), "Upload successful");
    EXPECT_EQ(server.events("DROP").size(), 1);
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 2) << log.join("\n").toStdString();
    EXPECT_TRUE(log[0].startsWith("Warning: Error deleting old-")) << log[0].toStdString();
    EXPECT_FALSE(log[0].contains(", "));
    EXPECT_EQ(log[1], "Warning: 7 files no longer part of the set left in /zun/ab/ for the next pass");
    int deletions = 0;
    for (const QString& command : server.commands())
        deletions += command.startsWith("DELE /zun/ab/old-") ? 1 : 0;
    EXPECT_EQ(deletions, 3); // the third closed the connection
    EXPECT_EQ(server.remoteTree().size(), cleanTree("/").size() + 8);

    QFile::remove(LogFile);
    EXPECT_EQ(upload(settingsFor(server)).end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(logLines(), QStringList());
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
}

// Two profiles' passes writing the shared folder at once never share a
// temporary name: each pass's own are named with its initials.
TEST_F(FtpUploadTest, TemporaryNamesAreThePassesOwn)
{
    FtpTestServer::Options options;
    options.logCommands = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    EXPECT_EQ(upload(settingsFor(server)).end, FtpUploadOutcome::End::Complete);
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains("STOR /zun/.in.ab.index.htm")) << commands.join("\n").toStdString();
    EXPECT_TRUE(commands.contains("RNFR /zun/.in.ab.index.htm"));
    EXPECT_TRUE(commands.contains("RNTO /zun/index.htm"));
    EXPECT_TRUE(commands.contains("STOR /zun/ab/.in.ab.pw_today.htm"));
    for (const QString& command : commands)
        EXPECT_TRUE(!command.startsWith("STOR ") || command.contains("/.in.ab.")) << command.toStdString();
}

// Each file goes up once a pass: the images staged beside the pages are not
// sent again by the image group, which still counts them.
TEST_F(FtpUploadTest, EachFileIsSentOncePerPass)
{
    FtpTestServer::Options options;
    options.logCommands = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    EXPECT_EQ(upload(settingsFor(server)).end, FtpUploadOutcome::End::Complete);
    QStringList stored;
    for (const QString& command : server.commands())
        if (command.startsWith("STOR "))
            stored << command;
    EXPECT_EQ(stored.size(), 9) << stored.join("\n").toStdString();
    EXPECT_EQ(stored.removeDuplicates(), 0);
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
    EXPECT_TRUE(panelHistory(1).contains("File 2 of 2 files uploaded"));
}

// A connection lost while the user's folder is being made ready is made
// again like one lost during the transfers.
TEST_F(FtpUploadTest, ConnectionLostWhilePreparingTheUserFolderIsRetried)
{
    FtpTestServer::Options options;
    options.closeAtCommand = "CWD 1";
    options.logCommands = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const FtpUploadOutcome outcome = upload(settingsFor(server));

    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(outcome.attempts, 2);
    EXPECT_EQ(server.events("DROP"), QStringList { "CWD /zun" });
    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
    EXPECT_EQ(sink.panelText(0), "Upload successful");
    EXPECT_EQ(logLines(), (QStringList { "Error: Not connected!", "Error: ExceptionLocation : #14" }));
}

// The server closes the control connection at the second STOR of every
// connection: the rest of the group cannot go, and three attempts are made.
TEST_F(FtpUploadTest, ConnectionClosedInTheMiddleOfAGroupAtEveryAttempt)
{
    FtpTestServer::Options options;
    options.closeAtStor = 2;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    FtpUploadSettings s = settingsFor(server);
    s.uploadPreview = true;
    const FtpUploadOutcome outcome = upload(s);

    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Incomplete);
    EXPECT_EQ(outcome.attempts, 3);
    EXPECT_EQ(server.loginCount(), 3);
    EXPECT_EQ(server.events("DROP").size(), 3);
    // Per attempt: one file stored, one dropped, nothing more reached the server.
    EXPECT_EQ(server.events("STOR").size(), 6);
    EXPECT_EQ(server.remoteTree(), (QStringList { "/zun/", "/zun/ab/", "/zun/ab/a.gif" }));
    EXPECT_FALSE(panelHistory(0).contains("Upload successful"));
    // The first page group's a.gif went up; the image group counts it sent.
    EXPECT_EQ(sink.panelText(0), "Upload incomplete: 9 of 11 files not sent");
    const QStringList progress = panelHistory(1);
    EXPECT_TRUE(progress.contains("File 1 of 6 files uploaded"));
    EXPECT_TRUE(progress.contains("File 1 of 6 files uploaded (retry 2)"));
    EXPECT_TRUE(progress.contains("File 6 of 6 files uploaded (retry 3)"));
    EXPECT_FALSE(progress.contains("File 1 of 2 files uploaded (retry 2)")); // the suffix is group 1's
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains("Error: FTP.PutFile (b.gif) : Error putting " + program + "ab/b.gif to /zun/ab/b.gif"))
        << log.join("\n").toStdString();
    EXPECT_TRUE(log.contains("Error: ExceptionLocation : #15"));
    // The first image of group 2 fails for want of a connection; the rest is skipped.
    EXPECT_EQ(log.count("Error: Not connected!"), 3);
    EXPECT_EQ(log.count("Error: ExceptionLocation : #16"), 3) << log.join("\n").toStdString();
    EXPECT_TRUE(browser.opened().isEmpty());
    EXPECT_EQ(sink.trayHint(), kRest);
}

TEST_F(FtpUploadTest, ConnectionDroppedOnceIsRecoveredByTheSecondAttempt)
{
    FtpTestServer::Options options;
    // The first attempt stores two files and is cut at the third. With closeOnce the second
    // connection is left alone and can finish.
    options.closeAtStor = 3;
    options.closeOnce = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    FtpUploadSettings s = settingsFor(server);
    s.uploadPreview = true;
    const FtpUploadOutcome outcome = upload(s);

    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
    EXPECT_EQ(outcome.attempts, 2);
    EXPECT_EQ(server.loginCount(), 2);
    // The full tree shows that the second attempt also delivers the file at which the first was
    // cut.
    EXPECT_EQ(server.remoteTree(), cleanTree("/"));
    EXPECT_EQ(sink.panelText(0), "Upload successful");
    EXPECT_TRUE(panelHistory(1).contains("File 6 of 6 files uploaded (retry 2)"));
    // The preview opens once, after the attempt that sent everything.
    EXPECT_EQ(browser.opened().size(), 1);
}

TEST_F(FtpUploadTest, FileThatCannotBeStored)
{
    const struct {
        const char* refused;
        const char* logged;
        int notSent;
    } cases[] = {
        // A page: the others and the later groups go on.
        { "pw_contacts.htm",
            "Error: FTP.PutFile (pw_contacts.htm) : Error putting %1ab/pw_contacts.htm to "
            "/zun/ab/pw_contacts.htm",
            1 },
        // A shared template: every later file is skipped and no preview opens.
        { "index.htm", "Error: Error putting %1zun/index.htm to /zun/index.htm", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        FtpTestServer::Options options;
        // The refusal goes by file name. In the second case it first strikes in the shared folder:
        // index.htm fails, style.css and the user's index.htm are skipped, which makes three files
        // not sent.
        options.refuseStore = QStringList { QString::fromUtf8(c.refused) };
        FtpTestServer server(options);
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        sink = RecordingStatusSink();
        browser.clear();
        QFile::remove(LogFile);
        FtpUploadSettings s = settingsFor(server);
        s.uploadPreview = true;
        const FtpUploadOutcome outcome = upload(s);

        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Incomplete);
        EXPECT_EQ(outcome.attempts, 3);
        EXPECT_EQ(outcome.filesNotSent, c.notSent);
        EXPECT_TRUE(panelHistory(0).contains("Transmission failed"));
        EXPECT_EQ(sink.panelText(0), QString("Upload incomplete: %1 of 11 files not sent").arg(c.notSent));
        // The logged text holds "%1" for the program folder, which differs in each run. The line
        // appears once per attempt, hence three times.
        EXPECT_EQ(logLines().count(QString::fromUtf8(c.logged).arg(program)), 3) << logLines().join("\n").toStdString();
        if (c.notSent == 1) {
            EXPECT_FALSE(QFileInfo::exists(server.localPath(QString("/zun/ab/") + c.refused)));
        }
        // The staged pages precede the shared templates, so this page arrives in both cases.
        EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/pw_today.htm")));
        // One missing page does not hold back the preview, although the outcome is Incomplete, and
        // three attempts still open it just once. A failed shared template suppresses it.
        EXPECT_EQ(browser.opened().size(), c.notSent == 1 ? 1 : 0);
    }
}

TEST_F(FtpUploadTest, ProgramEndingDuringThePagesSkipsTheRest)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    int asked = 0;
    // The answer is no twice and yes from the third question on, which lets exactly two files
    // through. The lambda refers to the local counter, so it must not be called after this test's
    // body has ended.
    ending = [&asked] { return ++asked > 2; };
    FtpUploadSettings s = settingsFor(server);
    s.uploadPreview = true;
    const FtpUploadOutcome outcome = upload(s);
    // A request to end also rules out further attempts, although files are missing.
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Incomplete);
    EXPECT_EQ(server.events("STORED").size(), 2);
    EXPECT_TRUE(browser.opened().isEmpty());
    // Ending early still leaves the server with a proper QUIT, and the tray hint is put back as
    // after a full pass.
    EXPECT_EQ(server.events("QUIT").size(), 1);
    EXPECT_EQ(sink.trayHint(), kRest);
}

// Over four connections a request to end the program reaches every one: the
// files under way are finished, no connection takes another, and each logs out.
TEST_F(FtpUploadTest, ProgramEndingReachesEveryConnection)
{
    FtpTestServer::Options options;
    options.storDelayMilliseconds = 200;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    int asked = 0;
    ending = [&asked] { return ++asked > 4; };
    FtpUploadSettings s = settingsFor(server);
    s.connections = 4;
    const FtpUploadOutcome outcome = upload(s);
    EXPECT_EQ(outcome.attempts, 1);
    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Incomplete);
    EXPECT_EQ(server.loginCount(), 4);
    EXPECT_EQ(server.events("STORED").size(), 4);
    EXPECT_EQ(server.events("QUIT").size(), 4);
    EXPECT_EQ(sink.trayHint(), kRest);
}

// Over four connections the images start while the last page is still on its
// way; that page then fails. Every text and log line still comes in the order
// of one connection sending the files one by one: the images' texts after
// the page's failure.
TEST_F(FtpUploadTest, TextsOverFourConnectionsComeInTheOrderOfOne)
{
    // An image of the program's own that differs from the staged one is sent again.
    writeFile(program + "a.gif", "GIF89a a.gif, newer");
    const QString last = filesIn(program + "ab/").last();
    struct Pass {
        QStringList texts;
        QStringList log;
        QStringList events;
    };
    const auto pass = [&](int connections) {
        FtpTestServer::Options options;
        options.refuseStore = QStringList { last };
        options.slowStore = QStringList { last };
        options.storDelayMilliseconds = 300;
        FtpTestServer server(options);
        EXPECT_TRUE(server.isRunning()) << server.errorText().toStdString();
        sink = RecordingStatusSink();
        QFile::remove(LogFile);
        FtpUploadSettings s = settingsFor(server);
        s.connections = connections;
        upload(s);
        return Pass { sink.history(), logLines(), server.events() };
    };
    const Pass one = pass(1);
    const Pass four = pass(4);

    // The order is worth comparing: over four connections the image went up
    // (a second time, after its staged copy) before the last page's transfer
    // ended, over one after it.
    const auto imagesBeforeTheLastPage = [&last](const QStringList& events) {
        int stored = 0;
        for (const QString& event : events) {
            if (event == "STORED /zun/ab/.in.ab." + last)
                break;
            if (event == "STORED /zun/ab/.in.ab.a.gif")
                ++stored;
        }
        return stored;
    };
    EXPECT_EQ(imagesBeforeTheLastPage(one.events), 1);
    EXPECT_EQ(imagesBeforeTheLastPage(four.events), 2);

    EXPECT_TRUE(one.texts.contains("0:Transmission failed"));
    EXPECT_EQ(four.texts, one.texts);
    EXPECT_EQ(four.log, one.log);
}

// A missing template folder ends the pass after the closing actions; what was
// sent stays on the server.
TEST_F(FtpUploadTest, MissingTemplateFolderEndsThePassAfterTheClosingActions)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    // The folder is removed after SetUp and before the upload, so the pass logs in and sends the
    // earlier groups before it meets the gap.
    QDir(program + "zun").removeRecursively();
    EXPECT_THROW(upload(settingsFor(server)), Error);
    // The exception reaches the caller, yet the step marker, the tray hint and the QUIT have the
    // values of a finished pass: the closing actions run before the error leaves UploadByFtp.
    EXPECT_EQ(StepMarker, 20);
    EXPECT_EQ(sink.trayHint(), kRest);
    EXPECT_EQ(server.events("QUIT").size(), 1);
    EXPECT_FALSE(panelHistory(0).contains("Upload successful"));
    EXPECT_TRUE(QFileInfo::exists(server.localPath("/zun/ab/b.gif")));
}
