#include "publish/PublishRun.h"

#include "platform/Log.h"
#include "platform/SourceError.h"
#include "publish/PassStep.h"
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
    markStep(PassStep::SaveAndCollect);
    steps.saveProfile();
    if (!steps.collect())
        return PassEnd::NoPages;
    markStep(PassStep::CalendarPages);
    if (!steps.writeCalendarPages())
        return PassEnd::NoPages;
    markStep(PassStep::TodayPage);
    if (!steps.writeTodayPage())
        return PassEnd::NoPages;
    markStep(PassStep::ContactsPage);
    if (!steps.writeContactsPage())
        return PassEnd::NoPages;
    markStep(PassStep::StageImages);
    steps.stageImages();
    markStep(PassStep::FileServer);
    if (steps.fileServerWanted())
        steps.copyToFileServer();
    markStep(PassStep::FtpWanted);
    if (!steps.ftpWanted())
        return PassEnd::Normal;
    markStep(PassStep::FtpSettings);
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
        return isFileServerStep(StepMarker) ? PassEnd::FileServerFailed : PassEnd::StepFailed;
    }
}
