#include "PublishFixture.h"

#include "publish/StagingLock.h"
#include "support/LoopbackPort.h"
#include "support/SilentServer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace publishtest;

namespace {

// Passes of the window against servers that stop answering, with the bounds
// shortened through the environment: a reply waits 300 ms at most, a new
// attempt 300 ms, the upload 20 s in all.
class SilentServerPass : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        qputenv("VELLORA_FTP_TIMEOUT_MS", "300");
        qputenv("VELLORA_FTP_RETRY_WAIT_MS", "300");
        qputenv("VELLORA_FTP_PASS_LIMIT_MS", "20000");
    }
    void TearDown() override
    {
        qunsetenv("VELLORA_FTP_TIMEOUT_MS");
        qunsetenv("VELLORA_FTP_RETRY_WAIT_MS");
        qunsetenv("VELLORA_FTP_PASS_LIMIT_MS");
        PublishFixture::TearDown();
    }

    TZUNMainForm& readyFor(int port)
    {
        TZUNMainForm& f = ready();
        f.Upload->setChecked(true);
        f.edHostName->setText("127.0.0.1");
        f.edUserName->setText("user");
        f.edPassword->setText("secret");
        f.ProxyPort->setText(QString::number(port));
        return f;
    }

    bool lockIsFree() const
    {
        StagingLock lock(staging());
        return lock.acquire(0);
    }
};

} // namespace

// A server that accepts and never answers, one that greets and falls
// silent, and a listing whose data connection stalls: each pass ends well
// within the bound, with its end said and the staging folder's lock given up.
TEST_F(SilentServerPass, EndsWithinItsBoundAndReleasesTheLock)
{
    SilentServer neverAnswers(SilentServer::NeverAnswers);
    SilentServer greetsThenSilent(SilentServer::GreetsThenSilent);
    FtpTestServer::Options options;
    options.stallListing = true;
    FtpTestServer stalling(options);
    ASSERT_TRUE(stalling.isRunning()) << stalling.errorText().toStdString();
    const struct {
        const char* what;
        int port;
        PassEnd end;
        const char* shown;
    } cases[] = {
        { "accepts and never answers", neverAnswers.port(), PassEnd::ConnectFailed,
            "Connection to 127.0.0.1 timed out" },
        { "greets, then falls silent", greetsThenSilent.port(), PassEnd::ConnectFailed,
            "Connection to 127.0.0.1 timed out" },
        { "a listing that stalls", stalling.port(), PassEnd::UploadIncomplete, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.port, 0);
        TZUNMainForm& f = readyFor(c.port);
        QElapsedTimer took;
        took.start();
        f.PublishNow();
        // Three attempts of about a second each, not minutes.
        EXPECT_LT(took.elapsed(), 30000);
        EXPECT_EQ(f.lastPassEnd(), c.end);
        if (*c.shown) {
            EXPECT_EQ(f.panelText(0), c.shown);
        }
        EXPECT_FALSE(f.FPublishing);
        EXPECT_TRUE(lockIsFree());
        form.reset();
    }
}

// The server goes away at the second file and comes back two seconds later:
// the next attempt waits for it and the pass ends with every file sent.
TEST_F(SilentServerPass, AServerDownForTwoSecondsIsRiddenOut)
{
    qputenv("VELLORA_FTP_RETRY_WAIT_MS", "1000");
    FtpTestServer::Options options;
    options.closeAtStor = 2;
    options.closeOnce = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = readyFor(server.port());
    bool stopped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped || server.events("DROP").isEmpty())
            return;
        stopped = true;
        server.stop();
        QTimer::singleShot(2000, &watch, [&] { server.restart(); }); // ends with the test
    });
    watch.start(10);
    f.PublishNow();
    watch.stop();

    EXPECT_TRUE(stopped);
    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_EQ(f.panelText(0), "Upload successful");
    EXPECT_EQ(filesIn(server.localPath("/zun/ab")), expectedUserFolder());
}

// The connection is lost after files went up and the server stays away: the
// pass ends as one that left files unsent, not as one that never connected.
TEST_F(SilentServerPass, ALostConnectionAfterFilesWereSentLeavesFilesUnsent)
{
    FtpTestServer::Options options;
    options.closeAtStor = 2;
    options.closeOnce = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TZUNMainForm& f = readyFor(server.port());
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!server.events("DROP").isEmpty())
            server.stop();
    });
    watch.start(10);
    f.PublishNow();
    watch.stop();

    EXPECT_EQ(f.lastPassEnd(), PassEnd::UploadIncomplete);
    EXPECT_TRUE(lockIsFree());
}
