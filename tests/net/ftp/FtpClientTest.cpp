/*
 * Drives FtpClient against an FTP server on the loopback interface and checks both ends: the
 * texts, errors and progress the client reports, and the events and file tree the server records.
 * A test usually sets the server's options, starts it, fills its folder through localPath(),
 * connects a client, runs operations and then compares. Failures arrive as Error exceptions, which
 * errorOf() turns into text that can be compared. The login count runs through many tests, because
 * one Connect must serve all operations up to Disconnect or a drop. One test uses a bare socket
 * instead, as it needs a peer that says nothing.
 */
#include "net/ftp/FtpClient.h"

#include "base/Error.h"
#include "support/FtpTestServer.h"
#include "support/LoopbackPort.h"

#include "QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Creates missing parent folders first, so a test can name a deep path at once. ASSERT_TRUE needs
// a void function and returns only from this one: after a failed open the calling test still goes
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The marker keeps a file that is not there apart from one that is empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs an operation that must fail and returns its error text.
template <typename Op> QString errorOf(Op op)
{
    // Only Error is turned into text; an exception of another type goes on to the test framework
    // and fails the test there. Without an exception the marker below is returned, so a comparison
    // with an expected message fails readably.
    try {
        op();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A client set up as the upload sets it up, recording its state texts.
struct Client {
    explicit Client(const FtpTestServer& server, const QString& user = QStringLiteral("user"),
        const QString& password = QStringLiteral("secret"))
    {
        ftp.setHostName(server.host());
        ftp.setPort(server.port());
        ftp.setUserName(user);
        ftp.setPassword(password);
        // The handler holds this object's address, so a Client must stay where it was built: a
        // copy or move would still write to the first one's list.
        ftp.setStateHandler([this](const QString& text) { states.append(text); });
    }
    FtpClient ftp;
    QStringList states;
};

} // namespace

TEST(FtpClientTest, ConnectsLogsInAndQuitsWithStateTexts)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    Client c(server);
    // Before the first reply there is a fixed phrase, not an empty text.
    EXPECT_EQ(c.ftp.LastResponseText(), QStringLiteral("No error description available"));

    EXPECT_TRUE(c.ftp.Connect());
    EXPECT_TRUE(c.ftp.Connected());
    c.ftp.Disconnect();

    EXPECT_FALSE(c.ftp.Connected());
    EXPECT_EQ(c.states,
        (QStringList { "Resolving name 127.0.0.1", "Resolved name 127.0.0.1", "Connecting to 127.0.0.1",
            "Connected to 127.0.0.1", "Disconnecting from 127.0.0.1", "No connection" }));
    // The last reply kept is the 257 answer from the login phase, although QUIT was sent after it:
    // Disconnect does not replace the text.
    EXPECT_EQ(c.ftp.LastResponseText(), QStringLiteral("257 \"/\" is the current directory."));
    EXPECT_EQ(server.events(), (QStringList { "CONNECT", "LOGIN user", "QUIT" }));
}

TEST(FtpClientTest, ConnectErrorsNameTheFailure)
{
    FtpTestServer::Options options;
    // This name is turned down as a user name, whatever the password, which gives the second case
    // an error text of its own.
    options.refuseUsers = QStringList { QStringLiteral("refused") };
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    struct Case {
        const char* name;
        QString host;
        int port;
        QString user;
        QString password;
        QString text;
    };
    const Case cases[] = {
        { "wrong password", "127.0.0.1", server.port(), "user", "not-the-secret",
            "Bad password connecting to 127.0.0.1" },
        { "refused user name", "127.0.0.1", server.port(), "refused", "secret",
            "Bad user name: 'refused' connecting to 127.0.0.1" },
        { "unresolvable host", "nosuch.invalid", server.port(), "user", "secret",
            "Unable to resolve host name 'nosuch.invalid'" },
        { "nothing listening", "127.0.0.1", closedLoopbackPort(), "user", "secret", "Unable to connect to 127.0.0.1" },
        { "host text that is no host", "127.0.0.1/x@evil", server.port(), "user", "secret",
            "Unable to resolve host name '127.0.0.1/x@evil'" },
        { "user name with a line break", "127.0.0.1", server.port(), "user\r\nDELE x", "secret",
            "Bad user name: 'user\r\nDELE x' connecting to 127.0.0.1" },
    };
    // Each case gets a new client, so no state, reply or login of one case can reach the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FtpClient ftp;
        QStringList states;
        ftp.setStateHandler([&](const QString& t) { states.append(t); });
        ftp.setHostName(k.host);
        ftp.setPort(k.port);
        ftp.setUserName(k.user);
        ftp.setPassword(k.password);
        const QString text = errorOf([&] { ftp.Connect(); });
        EXPECT_EQ(text, k.text);
        EXPECT_FALSE(ftp.Connected());
        ASSERT_FALSE(states.isEmpty());
        EXPECT_EQ(states.first(), QStringLiteral("Resolving name ") + k.host);
        EXPECT_EQ(states.last(), QStringLiteral("No connection"));
        // The password must not show up in a state text, in the error or in the server's last
        // reply, since all of these may be displayed.
        for (const QString& shown : states + QStringList { text, ftp.LastResponseText() })
            EXPECT_FALSE(shown.contains(k.password)) << shown.toStdString();
        // A failed Connect leaves the client as if never connected, and operations say so instead
        // of trying again.
        EXPECT_EQ(errorOf([&] { ftp.PutFile(QStringLiteral("x.htm")); }), QStringLiteral("Not connected!"));
    }
    EXPECT_EQ(server.loginCount(), 0);
    // Only the first two cases reach the server with a login. The name with a line break leaves no
    // entry, though its host and port are the server's: it is turned down before it could be sent
    // as two commands.
    EXPECT_EQ(server.events(QStringLiteral("LOGIN-FAILED")), (QStringList { "user", "refused" }));
}

TEST(FtpClientTest, TimeOutAfterEveryAttempt)
{
    // A server that accepts connections and never greets.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then reads it back for
    // the client.
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The system completes connections into this queue without an accept call, so the client sees
    // an open connection without a greeting. Eight places hold the three attempts with room to
    // spare.
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);

    FtpClient ftp;
    ftp.setHostName(QStringLiteral("127.0.0.1"));
    ftp.setPort(ntohs(a.sin_port));
    ftp.setUserName(QStringLiteral("user"));
    ftp.setPassword(QStringLiteral("secret"));
    ftp.setConnectTimeout(300);
    EXPECT_EQ(ftp.ConnectRetries(), 3);

    EXPECT_EQ(errorOf([&] { ftp.Connect(); }), QStringLiteral("Connection to 127.0.0.1 timed out"));

    int attempts = 0;
    // The attempts are counted afterwards from the queue. Three accepts succeed and the fourth
    // returns -1 at once because the listener is non-blocking; a blocking one would hang here.
    while (true) {
        const int s = ::accept(listener, nullptr, nullptr);
        if (s < 0)
            break;
        ++attempts;
        ::close(s);
    }
    ::close(listener);
    EXPECT_EQ(attempts, 3);
}

TEST(FtpClientTest, DataConnectionThatGoesSilentEndsWithinTheTimeOut)
{
    FtpTestServer::Options options;
    options.stallListing = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    Client c(server);
    // A tenth of the watchdog's 20000, so even a slow machine leaves a wide gap between the
    // client's own time-out and the watchdog.
    c.ftp.setConnectTimeout(2000);
    ASSERT_TRUE(c.ftp.Connect());
    c.ftp.MakeRemotePath(QStringLiteral("/zun/ab"));
    c.ftp.setRemoteDir(QStringLiteral("/zun/ab/"));

    // Far longer than the time-out: if it fires, the listing would have waited for ever.
    // The timer belongs to this test: it cannot fire into a later one.
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Runs only if the client still processes events while it waits. Disconnect then breaks the
    // wait, so the test fails instead of hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        c.ftp.Disconnect();
    });
    watchdog.start(20000);
    // The error names the folder and the pattern, not a file, because the listing failed before
    // there was a name to delete.
    EXPECT_EQ(
        errorOf([&] { c.ftp.DeleteRemoteFiles(QStringLiteral("*.*")); }), QStringLiteral("Error deleting /zun/ab/*.*"));
    EXPECT_FALSE(hung);
    // The server notes the stall in its own time; under load that may come later.
    QElapsedTimer noted;
    // Polls every 20 ms and stops as soon as the entry is there; the 5 seconds are used up only on
    // failure.
    noted.start();
    while (server.events(QStringLiteral("STALL")).isEmpty() && noted.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(server.events(QStringLiteral("STALL")), QStringList { "/zun/ab" });
}

TEST(FtpClientTest, MakesPathsChangesFoldersAndDeletes)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    // The shared folder exists already and keeps its file.
    writeFile(server.localPath("/zun/index.htm"), "entry");
    writeFile(server.localPath("/zun/old/20001201.htm"), "old page");
    writeFile(server.localPath("/zun/old/.hidden"), "old");
    writeFile(server.localPath("/zun/old/keep.txt"), "kept");
    writeFile(server.localPath("/zun/mixed/a.htm"), "a");
    writeFile(server.localPath("/zun/mixed/b/inner.htm"), "inner");
    writeFile(server.localPath("/zun/mixed/c.htm"), "c");
    Client c(server);
    ASSERT_TRUE(c.ftp.Connect());

    c.ftp.MakeRemotePath(QStringLiteral("/zun/ab"));
    c.ftp.MakeRemotePath(QStringLiteral("/zun/ab")); // every level there: nothing to do
    c.ftp.MakeRemotePath(QStringLiteral("rel/a b/c")); // below the login folder
    c.ftp.setRemoteDir(QStringLiteral("/zun/ab"));
    // The folder was set without a final slash and reads back with one, so a file name can be
    // appended directly.
    EXPECT_EQ(c.ftp.RemoteDir(), QStringLiteral("/zun/ab/"));
    c.ftp.DeleteRemoteFiles(QStringLiteral("*.*")); // an empty folder

    c.ftp.setRemoteDir(QStringLiteral("/zun/old/"));
    c.ftp.DeleteRemoteFiles(QStringLiteral("*.htm"));
    EXPECT_TRUE(QFile::exists(server.localPath("/zun/old/keep.txt")));
    // Takes keep.txt and also .hidden, whose name starts with a dot: the tree at the end shows
    // /zun/old/ empty.
    c.ftp.DeleteRemoteFiles(QStringLiteral("*.*"));

    // A subfolder cannot be deleted: the first failure ends the deletion.
    c.ftp.setRemoteDir(QStringLiteral("/zun/mixed"));
    // The name b has no dot and is still matched, so *.* means every entry. By then a.htm is gone,
    // while c.htm, which comes after b, stays, as the tree below shows.
    EXPECT_EQ(errorOf([&] { c.ftp.DeleteRemoteFiles(QStringLiteral("*.*")); }), QStringLiteral("Error deleting b"));
    EXPECT_EQ(errorOf([&] { c.ftp.setRemoteDir(QStringLiteral("/nope/")); }),
        QStringLiteral("Couldn't change to directory /nope/"));
    // MakeRemoteDir makes a single level and /a does not exist yet; MakeRemotePath is the one that
    // creates the levels between.
    EXPECT_EQ(
        errorOf([&] { c.ftp.MakeRemoteDir(QStringLiteral("/a/b")); }), QStringLiteral("Error creating directory /a/b"));
    c.ftp.MakeRemoteDir(QStringLiteral("/a"));
    writeFile(server.localPath("/file"), "a file where a folder should be");
    // The message names the level that failed, /file, and not the whole path asked for.
    EXPECT_EQ(errorOf([&] { c.ftp.MakeRemotePath(QStringLiteral("/file/x")); }),
        QStringLiteral("Error creating directory /file"));
    // Refused commands keep the one connection.
    EXPECT_TRUE(c.ftp.Connected());
    c.ftp.Disconnect();

    // Folders end with a slash here. The relative path shows up as /rel/a b/c/, as the login
    // folder is the root.
    EXPECT_EQ(server.remoteTree(),
        (QStringList { "/a/", "/file", "/rel/", "/rel/a b/", "/rel/a b/c/", "/zun/", "/zun/ab/", "/zun/index.htm",
            "/zun/mixed/", "/zun/mixed/b/", "/zun/mixed/b/inner.htm", "/zun/mixed/c.htm", "/zun/old/" }));
    EXPECT_EQ(server.loginCount(), 1);
}

TEST(FtpClientTest, PutsFilesAsTheyAre)
{
    FtpTestServer::Options options;
    options.refuseStore = QStringList { QStringLiteral("refused.htm") };
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTemporaryDir local;
    QByteArray binary;
    // The bytes run from 0 to 250 over and over, so zero bytes and lone line-end characters are
    // among them, and a line-end conversion would change the content. The period of 251 fits no
    // power of two: a lost block of 4096 bytes would shift the pattern by 80. With the four bytes
    // added below the size is 200004.
    for (int i = 0; i < 200000; ++i)
        binary.append(char(i % 251));
    binary.append("\r\n\n\r");
    // The order matters to the checks after the loop: refused.htm comes last so that its reply is
    // the latest, and today.gif is the last file stored, so its size ends the progress list. The
    // second name has characters that mean something in a URL and must arrive unchanged.
    const QList<QPair<QString, QByteArray>> files {
        { "20001221.htm", "<html>\r\npage\r\n</html>\r\n" },
        { "a b%20#?.htm", "odd name" },
        { "æøå.htm", "non-ASCII name" },
        { "today.gif", binary },
        { "refused.htm", "refused" },
    };
    for (const auto& f : files)
        writeFile(local.filePath(f.first), f.second);
    // 41 bytes lie here before the new 23 arrive; if the upload did not cut the old file, its tail
    // would show in the comparison.
    writeFile(server.localPath("/zun/ab/20001221.htm"), "an older version, longer than the new one");

    Client c(server);
    ASSERT_TRUE(c.ftp.Connect());
    c.ftp.setLocalDir(local.path());
    c.ftp.setRemoteDir(QStringLiteral("/zun/ab/"));
    QList<qint64> progress;
    c.ftp.setProgressHandler([&](qint64 sent, qint64 total) {
        // Reports without a total are left out, so the last number recorded belongs to a real
        // transfer.
        if (total > 0)
            progress.append(sent);
    });
    for (const auto& f : files) {
        if (f.first == QStringLiteral("refused.htm")) {
            EXPECT_EQ(errorOf([&] { c.ftp.PutFile(f.first); }),
                QStringLiteral("Error putting ") + local.filePath(f.first) + QStringLiteral(" to /zun/ab/refused.htm"));
        } else {
            c.ftp.PutFile(f.first);
        }
    }
    EXPECT_EQ(c.ftp.LastResponseText(), QStringLiteral("550 Storing this file is refused."));
    // A missing local file has its own ending in the message, which tells it from a refusal by the
    // server, and it does not cost the connection.
    EXPECT_EQ(errorOf([&] { c.ftp.PutFile(QStringLiteral("missing.htm")); }),
        QStringLiteral("Error putting ") + local.filePath("missing.htm")
            + QStringLiteral(" to /zun/ab/missing.htm: local file not found"));
    EXPECT_TRUE(c.ftp.Connected());
    c.ftp.Disconnect();

    for (const auto& f : files) {
        if (f.first != QStringLiteral("refused.htm")) {
            EXPECT_EQ(readFile(server.localPath("/zun/ab/" + f.first)), f.second) << f.first.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(server.localPath("/zun/ab/refused.htm")));
    ASSERT_FALSE(progress.isEmpty());
    // The last report must reach the full 200004 bytes; the refused upload after it adds none.
    EXPECT_EQ(progress.last(), binary.size());
    EXPECT_EQ(server.loginCount(), 1);
}

TEST(FtpClientTest, ManyOperationsOneLogin)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTemporaryDir local;
    for (int i = 0; i < 40; ++i)
        writeFile(local.filePath(QStringLiteral("%1.htm").arg(i)), QByteArray::number(i));
    Client c(server);
    ASSERT_TRUE(c.ftp.Connect());
    // With a final slash here, without one in the other tests: both forms must find the files.
    c.ftp.setLocalDir(local.path() + QLatin1Char('/'));
    // The first pass meets an empty folder, the second one that exists with 40 files to delete, as
    // on a repeated upload.
    for (int pass = 0; pass < 2; ++pass) {
        c.ftp.MakeRemotePath(QStringLiteral("/zun/ab"));
        c.ftp.setRemoteDir(QStringLiteral("/zun/ab/"));
        c.ftp.DeleteRemoteFiles(QStringLiteral("*.*"));
        for (int i = 0; i < 40; ++i)
            c.ftp.PutFile(QStringLiteral("%1.htm").arg(i));
    }
    c.ftp.Disconnect();
    EXPECT_EQ(server.events(QStringLiteral("CONNECT")).size(), 1);
    EXPECT_EQ(server.loginCount(), 1);
    // Two passes of 40 files make 80 stores, yet 40 files remain, because the second pass stores
    // the same names again.
    EXPECT_EQ(server.events(QStringLiteral("STORED")).size(), 80);
    EXPECT_EQ(QDir(server.localPath("/zun/ab")).entryList(QDir::Files).size(), 40);
}

TEST(FtpClientTest, DroppedConnectionIsNotReplacedBehindTheCaller)
{
    FtpTestServer::Options options;
    // The server drops the connection at the second store, and only once, so that the same file
    // can go up after the new login.
    options.closeAtStor = 2;
    options.closeOnce = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTemporaryDir local;
    for (const char* name : { "1.htm", "2.htm", "3.htm" })
        writeFile(local.filePath(QString::fromUtf8(name)), name);
    Client c(server);

    // Before Connect every operation says so.
    EXPECT_EQ(errorOf([&] { c.ftp.MakeRemotePath(QStringLiteral("/x")); }), QStringLiteral("Not connected!"));
    EXPECT_EQ(errorOf([&] { c.ftp.setRemoteDir(QStringLiteral("/")); }), QStringLiteral("Not connected!"));
    EXPECT_EQ(errorOf([&] { c.ftp.DeleteRemoteFiles(QStringLiteral("*.*")); }), QStringLiteral("Not connected!"));
    EXPECT_EQ(errorOf([&] { c.ftp.MakeRemoteDir(QStringLiteral("/x")); }), QStringLiteral("Not connected!"));

    ASSERT_TRUE(c.ftp.Connect());
    c.ftp.setLocalDir(local.path());
    c.ftp.PutFile(QStringLiteral("1.htm"));
    // Drops the texts of the login, so the check below sees only what the lost connection reports.
    c.states.clear();
    // No remote folder was set, so the target is the root.
    EXPECT_EQ(errorOf([&] { c.ftp.PutFile(QStringLiteral("2.htm")); }),
        QStringLiteral("Error putting ") + local.filePath("2.htm") + QStringLiteral(" to /2.htm"));
    EXPECT_FALSE(c.ftp.Connected());
    // A drop reports only the end state; the text about disconnecting belongs to a Disconnect by
    // the caller.
    EXPECT_EQ(c.states, QStringList { "No connection" });
    EXPECT_EQ(errorOf([&] { c.ftp.PutFile(QStringLiteral("3.htm")); }), QStringLiteral("Not connected!"));
    // Still one login: the failed store and the one after it did not log in again unseen.
    EXPECT_EQ(server.loginCount(), 1);

    // A new Connect is a new login, and the rest goes up.
    ASSERT_TRUE(c.ftp.Connect());
    // The local folder set before the drop still holds; it is a setting of the client, not of the
    // connection.
    c.ftp.PutFile(QStringLiteral("2.htm"));
    c.ftp.PutFile(QStringLiteral("3.htm"));
    c.ftp.Disconnect();
    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_EQ(server.remoteTree(), (QStringList { "/1.htm", "/2.htm", "/3.htm" }));
}

TEST(FtpClientTest, ProxyFormLogsInAsUserAtHost)
{
    FtpTestServer::Options options;
    // The proxy has a loopback address of its own, which tells its logins from direct ones, while
    // the port is the same.
    options.proxyAddress = QStringLiteral("127.0.0.2");
    options.proxyHost = QStringLiteral("ftp.example.test");
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTemporaryDir local;
    writeFile(local.filePath("page.htm"), "through the proxy");

    // The upload gives a proxy's address as the host and the FTP host after "@".
    FtpClient ftp;
    QStringList states;
    ftp.setStateHandler([&](const QString& t) { states.append(t); });
    ftp.setResolveNames(FtpClient::rnProxy);
    ftp.setHostName(QStringLiteral("127.0.0.2"));
    ftp.setPort(server.port());
    ftp.setUserName(QStringLiteral("user@ftp.example.test"));
    ftp.setPassword(QStringLiteral("secret"));
    ASSERT_TRUE(ftp.Connect());
    ftp.MakeRemotePath(QStringLiteral("/zun/ab"));
    ftp.setRemoteDir(QStringLiteral("/zun/ab/"));
    ftp.setLocalDir(local.path());
    ftp.PutFile(QStringLiteral("page.htm"));
    // No file matches; that is no error.
    ftp.DeleteRemoteFiles(QStringLiteral("*.gif"));
    ftp.Disconnect();

    EXPECT_EQ(states.mid(0, 4),
        (QStringList { "Resolving name 127.0.0.2", "Resolved name 127.0.0.2", "Connecting to 127.0.0.2",
            "Connected to 127.0.0.2" }));
    EXPECT_EQ(server.events(QStringLiteral("PROXY-LOGIN")), QStringList { "user@ftp.example.test" });
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(readFile(server.localPath("/zun/ab/page.htm")), QByteArray("through the proxy"));

    // The proxy refuses a login for another host.
    ftp.setUserName(QStringLiteral("user@elsewhere.test"));
    // The client is used again after Disconnect with only the user name changed. The refusal comes
    // out as a bad user name, just like one from a server without a proxy.
    EXPECT_EQ(errorOf([&] { ftp.Connect(); }),
        QStringLiteral("Bad user name: 'user@elsewhere.test' connecting to 127.0.0.2"));
    EXPECT_EQ(server.events(QStringLiteral("PROXY-REFUSED")), QStringList { "USER user@elsewhere.test" });
}

TEST(FtpClientTest, TransfersLetTheWindowProcessMessages)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    QTemporaryDir local;
    // Four megabytes, so that the transfer goes on long enough for events to be handled during it.
    writeFile(local.filePath("big.bin"), QByteArray(4 * 1024 * 1024, 'x'));
    Client c(server);
    ASSERT_TRUE(c.ftp.Connect());
    c.ftp.setLocalDir(local.path());
    bool fired = false;
    QObject scope; // ends the timer with the test
    // A timer of 0 ms fires only when events are processed. The test itself processes none before
    // the check, so fired can only become true inside PutFile.
    QTimer::singleShot(0, &scope, [&] { fired = true; });
    c.ftp.PutFile(QStringLiteral("big.bin")); // the default progress handler pumps messages
    EXPECT_TRUE(fired);
    c.ftp.Disconnect();
}

// A long listing within its byte bound is read up to kListingNames names:
// those are taken, the rest left, the connection kept for what follows.
TEST(FtpClientTest, ListingIsTakenUpToItsBoundInNames)
{
    const struct {
        // With real.htm added, the first case lists exactly kListingNames names and is complete;
        // the second lists two more and is cut.
        int listed; // besides the one real file
        bool truncated;
    } cases[] = { { FtpClient::kListingNames - 1, false }, { FtpClient::kListingNames + 1, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        FtpTestServer::Options options;
        options.listedNames = c.listed;
        FtpTestServer server(options);
        ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
        writeFile(server.localPath("/zun/ab/real.htm"), "a page");
        Client client(server);
        ASSERT_TRUE(client.ftp.Connect());
        client.ftp.setRemoteDir(QStringLiteral("/zun/ab/"));
        const FtpClient::RemoteNames names = client.ftp.ListRemoteNames();
        EXPECT_EQ(names.truncated, c.truncated);
        // Both cases give the same number of names, so only the truncated flag tells a full
        // listing from a cut one.
        ASSERT_EQ(names.files.size(), FtpClient::kListingNames);
        EXPECT_EQ(names.files.first(), "real.htm");
        // real.htm takes the first place, so the last of the made-up names taken has the number
        // kListingNames - 1, padded to six digits: 41 would give n-000041.htm.
        EXPECT_EQ(
            names.files.last(), QStringLiteral("n-%1.htm").arg(FtpClient::kListingNames - 1, 6, 10, QLatin1Char('0')));
        EXPECT_TRUE(names.others.isEmpty());
        EXPECT_TRUE(client.ftp.Connected());
        // A further command shows that the unread rest of the listing did not put commands and
        // replies out of step.
        client.ftp.setRemoteDir(QStringLiteral("/zun/"));
        client.ftp.Disconnect(); // while its state handler's list is there
        EXPECT_EQ(server.loginCount(), 1);
    }
}
