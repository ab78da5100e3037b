// One pass on steps of the test's own: how an error and a request to end
// finish it.
#include "publish/PublishRun.h"
#include "base/Error.h"
#include "publish/StagingLock.h"

#include <QTemporaryDir>

#include "PublishTestFiles.h"
#include "outlook/OutlookTestSupport.h"

using namespace publishtest;

namespace {

class PublishRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        steps.stagingFolder = dir.filePath("ab/");
        steps.secrets = { "hunter2", "pw" };
        steps.failed = [this](const QString& text) { told << text; };
        steps.saveProfile = [] {};
        steps.collect = [] { return true; };
        steps.writeCalendarPages = [this] {
            calendarPagesWritten = true;
            return true;
        };
        steps.writeTodayPage = [] { return true; };
        steps.writeContactsPage = [] { return true; };
        steps.stageImages = [] {};
        steps.fileServerWanted = [] { return false; };
        steps.copyToFileServer = [] {};
        steps.ftpWanted = [] { return false; };
        steps.validateFtpSettings = [] { return true; };
        steps.uploadByFtp = [] { return FtpUploadOutcome {}; };
    }
    PassEnd run()
    {
        bool publishing = false;
        const PassEnd end = runPublishPass(publishing, steps);
        EXPECT_FALSE(publishing);
        // However it ended, the staging folder is free again.
        StagingLock after(steps.stagingFolder);
        EXPECT_TRUE(after.acquire(0));
        return end;
    }

    QTemporaryDir dir;
    outlooktest::ScopedLog log;
    PublishPassSteps steps;
    QStringList told;
    bool calendarPagesWritten = false;
};

} // namespace

// After the step's number, the error's own text on one line, with the
// passwords masked (those shorter than three characters are left, as the FTP
// client leaves them); an error without a text adds nothing.
TEST_F(PublishRun, AnErrorThatEndsThePassIsLoggedWithItsText)
{
    const struct {
        const char* name;
        std::function<void()> throwing;
        QStringList lines;
    } cases[] = {
        { "own error",
            [] { throw Error("Cannot create /srv/hunter2/zun/pw_today.htm:\r\nPermission denied\nhunter2"); },
            { "Error: ExceptionLocation : #6",
                "Error: Cannot create /srv/***/zun/pw_today.htm: Permission denied ***" } },
        { "library error", [] { throw std::runtime_error("bad_alloc in hunter2"); },
            { "Error: ExceptionLocation : #6", "Error: bad_alloc in ***" } },
        { "no text", [] { throw 42; }, { "Error: ExceptionLocation : #6" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(LogFile);
        told.clear();
        steps.stageImages = c.throwing;
        EXPECT_EQ(run(), PassEnd::StepFailed);
        EXPECT_EQ(logLines(), c.lines);
        EXPECT_FALSE(log.text().contains("hunter2"));
        const QStringList text = c.lines.mid(1);
        EXPECT_EQ(told, text.isEmpty() ? QStringList() : QStringList { text[0].mid(7) });
    }
}

// A request to end stops the pass before its next step; a long step cut short
// by it is not reported as its own failure.
TEST_F(PublishRun, ARequestToEndStopsBeforeTheNextStep)
{
    bool ending = false;
    steps.interrupted = [&] { return ending; };
    steps.collect = [&] {
        ending = true; // comes while the collection lets messages through
        return true;
    };
    StepMarker = 0;
    EXPECT_EQ(run(), PassEnd::Interrupted);
    EXPECT_FALSE(calendarPagesWritten);
    EXPECT_EQ(StepMarker, 2);

    ending = false;
    steps.collect = [] { return true; };
    steps.ftpWanted = [] { return true; };
    steps.uploadByFtp = [&] {
        ending = true;
        return FtpUploadOutcome { FtpUploadOutcome::End::Incomplete };
    };
    EXPECT_EQ(run(), PassEnd::Interrupted);
    EXPECT_TRUE(logLines().isEmpty());

    // Asked before the pass began: nothing runs.
    calendarPagesWritten = false;
    bool saved = false;
    steps.saveProfile = [&] { saved = true; };
    EXPECT_EQ(run(), PassEnd::Interrupted);
    EXPECT_FALSE(saved);
}
