#include "publish/FtpUpload.h"

#include "base/BrowserLauncher.h"
#include "base/Log.h"
#include "base/StatusSink.h"
#include "gui/tabs/FileListWidget.h"
#include "net/ftp/FtpClient.h"
#include "support/FtpTestServer.h"
#include "support/SecureTestServers.h"

#include "PublishTestFiles.h"
#include "QtPrinters.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace publishtest;

namespace {

// A page a reader can judge: whole when it begins with its version and ends
// with its end line.
QByteArray page(const QString& name, const char* version, int size = 8192)
{
    const QByteArray head = "BEGIN " + QByteArray(version) + " " + name.toUtf8() + "\n";
    const QByteArray tail = "\nEND " + QByteArray(version) + "\n";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

bool whole(const QByteArray& bytes)
{
    return bytes.startsWith("BEGIN ") && bytes.endsWith("\n") && bytes.contains("\nEND ")
        && bytes.mid(bytes.lastIndexOf("\nEND ") + 5).size() > 1;
}

// Where a server keeps the remote tree, and how to log in to it.
struct Site {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString uploadDir; // "/" on an FTP server; a folder of the account over SFTP
    std::function<QString(const QString&)> local; // the local path of a remote path
};

Site siteOf(const ProftpdServer& s)
{
    return { s.host(), s.port(), s.userName(), s.password(), QStringLiteral("/"),
        [root = s.rootPath()](const QString& remote) { return root + remote; } };
}

Site siteOf(const SshdServer& s)
{
    return { s.host(), s.port(), s.userName(), s.password(), s.rootPath(),
        [](const QString& remote) { return remote; } };
}

Site siteOf(const FtpTestServer& s)
{
    return { s.host(), s.port(), QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("/"),
        [&s](const QString& remote) { return s.localPath(remote); } };
}

// A program folder with `pages` pages in its staging folder "ab", an image
// and both template folders; uploads through a client of its own.
class SecureUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LogFile = dir.filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
        StepMarker = 0;
        setBrowserLauncher(&browser);
        program = dir.filePath(QStringLiteral("program/"));
        writeFile(program + QStringLiteral("a.gif"), "GIF89a a");
        writeFile(program + QStringLiteral("zun/index.htm"), "shared entry page");
        writeFile(program + QStringLiteral("zunlocal/index.htm"), "user folder guard");
        stage(4, "v2");
    }
    void TearDown() override
    {
        setBrowserLauncher(nullptr);
        LogFile.clear();
        LogEnabled = false;
    }

    void stage(int pages, const char* version)
    {
        QDir(program + QStringLiteral("ab")).removeRecursively();
        writeFile(program + QStringLiteral("ab/a.gif"), "GIF89a a");
        for (const QString& name : pageNames(pages))
            writeFile(program + QStringLiteral("ab/") + name, page(name, version));
    }
    static QStringList pageNames(int pages)
    {
        QStringList names;
        for (int i = 0; i < pages; ++i)
            names << QStringLiteral("pw_2001-01-%1.htm").arg(i + 1, 3, 10, QLatin1Char('0'));
        return names;
    }
    // What the user's folder holds after a clean pass.
    QStringList userFolderSet() const
    {
        QStringList names = filesIn(program + QStringLiteral("ab"));
        names << QStringLiteral("index.htm");
        names.removeDuplicates();
        names.sort();
        return names;
    }

    FtpUploadSettings settingsFor(const Site& site, int security, const QString& key = QString())
    {
        FtpUploadSettings s;
        s.hostName = site.host;
        s.userName = site.user;
        s.password = site.password;
        s.port = site.port;
        s.uploadDir = site.uploadDir;
        s.initials = QStringLiteral("ab");
        s.stagingFolder = program + QStringLiteral("ab/");
        s.programDir = program;
        s.versionText = QStringLiteral("1.0.6 Build 2");
        s.security = security;
        s.serverKey = key;
        s.retryWaitMilliseconds = 100;
        return s;
    }

    FtpUploadOutcome upload(const FtpUploadSettings& s)
    {
        FtpUploadHooks hooks;
        hooks.listFiles = [this](const QString& folder, const QString& mask) {
            if (onListing)
                onListing(folder);
            list.setDirectory(folder);
            list.setMask(mask);
            list.refresh();
            return list.fileNames();
        };
        hooks.programEnding = [] { return false; };
        hooks.trustServer = trust;
        FtpClient ftp;
        ftp.setStateHandler([this](const QString& text) { sink.setPanelText(StatusSink::StatePanel, text); });
        return UploadByFtp(ftp, s, sink, hooks);
    }

    QTemporaryDir dir;
    QString program;
    RecordingStatusSink sink;
    RecordingBrowserLauncher browser;
    FileListWidget list;
    std::function<bool(const QString&, const QString&)> trust;
    // Told of each local folder the pass lists, before it is listed.
    std::function<void(const QString& folder)> onListing;
};

#define REQUIRE_SERVER(server)                                                                                         \
    if (!(server).skipReason().isEmpty())                                                                              \
        GTEST_SKIP() << (server).skipReason().toStdString();                                                           \
    ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()

// Planted before a pass: an old copy of a page of the set, a page no longer
// in it, and a temporary name a broken pass left behind.
void plantOldSite(const Site& site)
{
    const QString folder = site.local(site.uploadDir + QStringLiteral("zun/ab/"));
    writeFile(folder + QStringLiteral("pw_2001-01-001.htm"), page(QStringLiteral("pw_2001-01-001.htm"), "v1"));
    writeFile(folder + QStringLiteral("pw_1999-12-31.htm"), page(QStringLiteral("pw_1999-12-31.htm"), "v1"));
    writeFile(folder + QStringLiteral(".in.pw_2001-01-002.htm"), "BEGIN v1 half of it");
}

} // namespace

// Over each secure transport, to a server verified by its pinned key: the
// old page is replaced, the stale page and the broken pass's temporary name
// are gone, the shared template is there.
TEST_F(SecureUploadTest, EachSecureTransportPublishesTheSetToAVerifiedServer)
{
    ProftpdServer explicitTls({ ProftpdServer::ExplicitTls });
    REQUIRE_SERVER(explicitTls);
    ProftpdServer implicitTls({ ProftpdServer::ImplicitTls });
    REQUIRE_SERVER(implicitTls);
    SshdServer sshd;
    REQUIRE_SERVER(sshd);
    const struct {
        const char* what;
        Site site;
        int security;
        QString key;
        QString keyFile;
        std::function<void()> handOver;
    } cases[] = {
        { "FTP over TLS, explicit", siteOf(explicitTls), FtpClient::secExplicitTls, explicitTls.pin(), {},
            [&] { explicitTls.handOver(); } },
        { "FTP over TLS, implicit", siteOf(implicitTls), FtpClient::secImplicitTls, implicitTls.pin(), {},
            [&] { implicitTls.handOver(); } },
        { "SFTP with the password", siteOf(sshd), FtpClient::secSftp, sshd.hostKeyFingerprint(), {},
            [&] { sshd.handOver(); } },
        { "SFTP with an ed25519 key", siteOf(sshd), FtpClient::secSftp, sshd.hostKeyFingerprint(), sshd.keyFile(),
            [&] { sshd.handOver(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(c.site.local(c.site.uploadDir + QStringLiteral("zun"))).removeRecursively();
        plantOldSite(c.site);
        c.handOver();
        FtpUploadSettings s = settingsFor(c.site, c.security, c.key);
        s.keyFile = c.keyFile;
        s.connections = 2; // as a new profile has it
        if (!c.keyFile.isEmpty())
            s.password = QStringLiteral("not the password");
        const FtpUploadOutcome outcome = upload(s);

        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete) << logLines().join('\n').toStdString();
        EXPECT_EQ(sink.panelText(0), "Upload successful");
        const QString folder = c.site.local(c.site.uploadDir + QStringLiteral("zun/ab/"));
        EXPECT_EQ(filesIn(folder), userFolderSet());
        EXPECT_TRUE(readFile(folder + "pw_2001-01-001.htm").startsWith("BEGIN v2"));
        EXPECT_EQ(readFile(c.site.local(c.site.uploadDir + QStringLiteral("zun/index.htm"))), "shared entry page");
        EXPECT_EQ(logLines(), QStringList());
    }
}

// A server whose certificate or host key is not the pinned one, or has no pin
// and no authority behind it: nothing is sent, the pass ends at once with the
// key the server showed, and trusting that key lets the next pass through.
TEST_F(SecureUploadTest, AServerThatCannotBeVerifiedIsRefusedUntilTrusted)
{
    ProftpdServer tls({ ProftpdServer::ExplicitTls });
    REQUIRE_SERVER(tls);
    SshdServer sshd;
    REQUIRE_SERVER(sshd);
    const QString otherPin = QStringLiteral("sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    const QString otherFingerprint = QStringLiteral("SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    const struct {
        const char* what;
        Site site;
        int security;
        QString pinned;
        QString shown;
    } cases[] = {
        { "self-signed certificate, no pin", siteOf(tls), FtpClient::secExplicitTls, {}, tls.pin() },
        { "certificate with another key than the pin", siteOf(tls), FtpClient::secExplicitTls, otherPin, tls.pin() },
        { "host key never seen", siteOf(sshd), FtpClient::secSftp, {}, sshd.hostKeyFingerprint() },
        { "host key other than the pin", siteOf(sshd), FtpClient::secSftp, otherFingerprint,
            sshd.hostKeyFingerprint() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(LogFile);
        QDir(c.site.local(c.site.uploadDir + QStringLiteral("zun"))).removeRecursively();
        QStringList asked;
        trust = [&](const QString& host, const QString& key) {
            asked << host + " " + key;
            return false;
        };
        FtpUploadOutcome outcome = upload(settingsFor(c.site, c.security, c.pinned));
        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Unverified);
        EXPECT_EQ(outcome.attempts, 1);
        EXPECT_EQ(outcome.presentedKey, c.shown);
        EXPECT_EQ(asked, QStringList { "127.0.0.1 " + c.shown });
        EXPECT_FALSE(QFileInfo::exists(c.site.local(c.site.uploadDir + QStringLiteral("zun"))));
        const QString refusal = "Error: The server 127.0.0.1 could not be verified; the key it shows is " + c.shown;
        EXPECT_TRUE(logLines().contains(refusal)) << logLines().join('\n').toStdString();

        trust = [](const QString&, const QString&) { return true; };
        outcome = upload(settingsFor(c.site, c.security, c.pinned));
        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
    }
}

// TLS is required, never dropped for clear text: a plain client is refused
// by a server that takes only TLS (so the passes above logged in over TLS),
// and a TLS client refuses a server that offers none.
TEST_F(SecureUploadTest, TheLoginNeverTravelsInClear)
{
    ProftpdServer tlsOnly({ ProftpdServer::ExplicitTls });
    REQUIRE_SERVER(tlsOnly);
    ProftpdServer plain({ ProftpdServer::Plain });
    REQUIRE_SERVER(plain);
    const struct {
        const char* what;
        Site site;
        int security;
    } cases[] = {
        { "plain FTP to a server that requires TLS", siteOf(tlsOnly), FtpClient::secNone },
        { "explicit TLS to a server without it", siteOf(plain), FtpClient::secExplicitTls },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FtpUploadOutcome outcome = upload(settingsFor(c.site, c.security));
        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::ConnectFailed);
        EXPECT_FALSE(QFileInfo::exists(c.site.local(QStringLiteral("/zun"))));
    }
    EXPECT_EQ(tlsOnly.loginCount(), 0);
    EXPECT_EQ(plain.loginCount(), 0);
}

// Two and four connections: against a server that takes one login of the
// account the pass goes on over the one it has; against one without a limit
// every connection logs in and takes files. The tree is the same.
TEST_F(SecureUploadTest, ParallelConnectionsSendTheSetEvenWhereOnlyOneLoginIsAllowed)
{
    stage(30, "v2");
    const struct {
        int limit;
        int connections;
        int logins;
    } cases[] = { { 1, 2, 1 }, { 1, 4, 1 }, { 0, 4, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("limit %1, %2 connections").arg(c.limit).arg(c.connections).toStdString());
        ProftpdServer server({ ProftpdServer::Plain, c.limit });
        REQUIRE_SERVER(server);
        FtpUploadSettings s = settingsFor(siteOf(server), FtpClient::secNone);
        s.connections = c.connections;
        sink = RecordingStatusSink();
        const FtpUploadOutcome outcome = upload(s);
        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
        EXPECT_EQ(filesIn(server.localPath("/zun/ab")), userFolderSet());
        EXPECT_EQ(server.loginCount(), c.logins);
        // The progress counts files one by one, as over one connection.
        QStringList progress;
        for (const QString& entry : sink.history())
            if (entry.startsWith("1:File ") && entry.endsWith(" of 31 files uploaded"))
                progress << entry;
        EXPECT_EQ(progress.size(), 31);
        EXPECT_EQ(progress.value(30), "1:File 31 of 31 files uploaded");
        EXPECT_EQ(logLines(), QStringList());
    }
}

// A reader polling the server's folder during a pass, as a web server
// would, never finds a page missing or half-written, over 1, 2, 4 and 8
// connections.
TEST_F(SecureUploadTest, AReaderNeverFindsAPageMissingOrPartialDuringAPass)
{
    for (const int connections : { 1, 2, 4, 8 }) {
        SCOPED_TRACE(QString("%1 connections").arg(connections).toStdString());
        ProftpdServer server({ ProftpdServer::Plain });
        REQUIRE_SERVER(server);
        const QStringList names = pageNames(120);
        for (const QString& name : names)
            writeFile(server.localPath("/zun/ab/") + name, page(name, "v1", 32768));
        server.handOver();
        QDir(program + QStringLiteral("ab")).removeRecursively();
        for (const QString& name : names)
            writeFile(program + QStringLiteral("ab/") + name, page(name, "v2", 32768));

        std::atomic<bool> stop { false };
        std::atomic<int> reads { 0 }, missing { 0 }, partial { 0 };
        std::thread reader([&] {
            const QString folder = server.localPath("/zun/ab/");
            while (!stop) {
                for (const QString& name : names) {
                    QFile f(folder + name);
                    ++reads;
                    if (!f.open(QIODevice::ReadOnly))
                        ++missing;
                    else if (!whole(f.readAll()))
                        ++partial;
                }
            }
        });
        FtpUploadSettings s = settingsFor(siteOf(server), FtpClient::secNone);
        s.connections = connections;
        const FtpUploadOutcome outcome = upload(s);
        stop = true;
        reader.join();

        EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete);
        EXPECT_GT(reads, 1000);
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(partial, 0);
        for (const QString& name : names)
            EXPECT_TRUE(readFile(server.localPath("/zun/ab/") + name).startsWith("BEGIN v2")) << name.toStdString();
    }
}

// Every connection is closed at its second file, over one connection, two
// and four: each page on the server is whole, old or new, and the next pass
// on a working server leaves exactly the new set, without the temporary names.
TEST_F(SecureUploadTest, ADroppedConnectionLeavesWholePagesAndTheNextPassCleansUp)
{
    stage(6, "v2");
    const QStringList names = pageNames(6);
    for (const int connections : { 1, 2, 4 }) {
        SCOPED_TRACE(QString("%1 connections").arg(connections).toStdString());
        FtpTestServer::Options options;
        options.closeAtStor = 2;
        FtpTestServer dropping(options);
        ASSERT_TRUE(dropping.isRunning()) << dropping.errorText().toStdString();
        for (const QString& name : names)
            writeFile(dropping.localPath("/zun/ab/") + name, page(name, "v1"));
        plantOldSite(siteOf(dropping));
        FtpUploadSettings s = settingsFor(siteOf(dropping), FtpClient::secNone);
        s.connections = connections;
        const FtpUploadOutcome broken = upload(s);
        EXPECT_EQ(broken.end, FtpUploadOutcome::End::Incomplete);
        for (const QString& name : names)
            EXPECT_TRUE(whole(readFile(dropping.localPath("/zun/ab/") + name))) << name.toStdString();

        FtpTestServer working;
        ASSERT_TRUE(working.isRunning()) << working.errorText().toStdString();
        QDirIterator it(dropping.rootPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            writeFile(working.rootPath() + from.mid(dropping.rootPath().size()), readFile(from));
        }
        s = settingsFor(siteOf(working), FtpClient::secNone);
        s.connections = connections;
        const FtpUploadOutcome next = upload(s);
        EXPECT_EQ(next.end, FtpUploadOutcome::End::Complete);
        EXPECT_EQ(filesIn(working.localPath("/zun/ab")), userFolderSet());
    }
}

// Over SFTP, where the old page is removed just before the rename, a pass cut
// off between the two left the page missing and its new copy complete under
// its completed name: the next pass puts it back before it sends anything,
// in the user's folder and in the shared one.
TEST_F(SecureUploadTest, OverSftpAPageACutOffPassLeftMissingIsPutBackFirst)
{
    SshdServer sshd;
    REQUIRE_SERVER(sshd);
    const Site site = siteOf(sshd);
    QDir(site.local(site.uploadDir + QStringLiteral("zun"))).removeRecursively();
    const QString shared = site.local(site.uploadDir + QStringLiteral("zun/"));
    const QString folder = shared + QStringLiteral("ab/");
    writeFile(folder + QStringLiteral("pw_2001-01-002.htm"), page(QStringLiteral("pw_2001-01-002.htm"), "v1"));
    writeFile(folder + QStringLiteral(".up.ab.pw_2001-01-001.htm"), page(QStringLiteral("pw_2001-01-001.htm"), "v1"));
    writeFile(shared + QStringLiteral(".up.ab.index.htm"), "shared entry page, v1");
    sshd.handOver();
    QByteArray pageBeforeSending, entryBeforeSending;
    onListing = [&](const QString& listed) {
        if (listed == program + QStringLiteral("ab/") && pageBeforeSending.isEmpty()) {
            pageBeforeSending = readFile(folder + QStringLiteral("pw_2001-01-001.htm"));
            entryBeforeSending = readFile(shared + QStringLiteral("index.htm"));
        }
    };
    const FtpUploadOutcome outcome = upload(settingsFor(site, FtpClient::secSftp, sshd.hostKeyFingerprint()));

    EXPECT_EQ(outcome.end, FtpUploadOutcome::End::Complete) << logLines().join('\n').toStdString();
    EXPECT_TRUE(pageBeforeSending.startsWith("BEGIN v1")) << pageBeforeSending.left(40).toStdString();
    EXPECT_EQ(entryBeforeSending, "shared entry page, v1");
    EXPECT_EQ(filesIn(folder), userFolderSet());
    EXPECT_EQ(filesIn(shared), QStringList { "index.htm" });
    EXPECT_EQ(readFile(shared + QStringLiteral("index.htm")), "shared entry page");
    EXPECT_EQ(logLines(), QStringList());
}
