#include "publish/PublishRun.h"

#include "platform/Log.h"
#include "platform/SourceError.h"
#include "publish/StagingLock.h"

namespace {

// Clears the flag however the pass ends.
class PublishingFlag {
public:
    explicit PublishingFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~PublishingFlag() { m_flag = false; }

private:
    bool& m_flag;
};

PassEnd runSteps(const PublishPassSteps& steps)
{
    StepMarker = 2;
    steps.saveProfile();
    if (!steps.collect())
        return PassEnd::NoPages;
    StepMarker = 3;
    if (!steps.writeCalendarPages())
        return PassEnd::NoPages;
    StepMarker = 4;
    if (!steps.writeTodayPage())
        return PassEnd::NoPages;
    StepMarker = 5;
    if (!steps.writeContactsPage())
        return PassEnd::NoPages;
    StepMarker = 6;
    steps.stageImages();
    StepMarker = 7;
    if (steps.fileServerWanted())
        steps.copyToFileServer();
    StepMarker = 10;
    if (!steps.ftpWanted())
        return PassEnd::Normal;
    StepMarker = 11;
    if (!steps.validateFtpSettings())
        return PassEnd::ValidationFailed;
    const FtpUploadOutcome outcome = steps.uploadByFtp();
    switch (outcome.end) {
    case FtpUploadOutcome::End::Complete:
        return PassEnd::Normal;
    case FtpUploadOutcome::End::Incomplete:
        return PassEnd::UploadIncomplete;
    case FtpUploadOutcome::End::ConnectFailed:
        return PassEnd::ConnectFailed;
    }
    return PassEnd::Normal;
}

} // namespace

PassEnd runPublishPass(bool& publishing, const PublishPassSteps& steps)
{
    if (publishing)
        return PassEnd::AlreadyRunning;
    PublishingFlag flag(publishing);
    try {
        StagingLock lock(steps.stagingFolder);
        if (!lock.acquire(steps.lockWaitMilliseconds)) {
            if (steps.refused)
                steps.refused(lock.refusalText());
            return PassEnd::StagingBusy;
        }
        return runSteps(steps);
    } catch (const SourceError&) {
        // Said in the status bar and the log where it was found.
        return PassEnd::SourceFailed;
    } catch (...) {
        // Whatever escaped: one line with the step, nothing shown.
        LogExceptionLocation();
        return StepMarker >= 7 && StepMarker <= 9 ? PassEnd::FileServerFailed : PassEnd::StepFailed;
    }
}
