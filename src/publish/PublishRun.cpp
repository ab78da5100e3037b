#include "publish/PublishRun.h"

#include "base/Error.h"
#include "base/Log.h"
#include "net/http/SourceError.h"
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

bool interrupted(const PublishPassSteps& steps)
{
    return steps.interrupted && steps.interrupted();
}

// Thrown at a safe point between steps once the process is asked to end.
struct PassInterrupted { };

// Marks the step begun, unless the pass is to stop here.
void beginStep(const PublishPassSteps& steps, PassStep step)
{
    if (interrupted(steps))
        throw PassInterrupted();
    markStep(step);
}

PassEnd runSteps(const PublishPassSteps& steps)
{
    beginStep(steps, PassStep::SaveAndCollect);
    steps.saveProfile();
    if (!steps.collect())
        return PassEnd::NoPages;
    beginStep(steps, PassStep::CalendarPages);
    if (!steps.writeCalendarPages())
        return PassEnd::NoPages;
    beginStep(steps, PassStep::TodayPage);
    if (!steps.writeTodayPage())
        return PassEnd::NoPages;
    beginStep(steps, PassStep::ContactsPage);
    if (!steps.writeContactsPage())
        return PassEnd::NoPages;
    beginStep(steps, PassStep::StageImages);
    steps.stageImages();
    beginStep(steps, PassStep::FileServer);
    if (steps.fileServerWanted())
        steps.copyToFileServer();
    beginStep(steps, PassStep::FtpWanted);
    if (!steps.ftpWanted())
        return PassEnd::Normal;
    beginStep(steps, PassStep::FtpSettings);
    if (!steps.validateFtpSettings())
        return PassEnd::ValidationFailed;
    if (interrupted(steps))
        throw PassInterrupted();
    const FtpUploadOutcome outcome = steps.uploadByFtp();
    switch (outcome.end) {
    case FtpUploadOutcome::End::Complete:
        return PassEnd::Normal;
    case FtpUploadOutcome::End::Incomplete:
        return PassEnd::UploadIncomplete;
    case FtpUploadOutcome::End::ConnectFailed:
        return PassEnd::ConnectFailed;
    case FtpUploadOutcome::End::Unverified:
        return PassEnd::ServerUnverified;
    }
    return PassEnd::Normal;
}

// The error's text as one line, each secret (of three characters or more, as
// the FTP client masks them) replaced.
QString failureText(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets)
        if (secret.size() >= 3)
            text.replace(secret, QStringLiteral("***"));
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// Whatever escaped: the line with the step, then what went wrong; nothing shown.
PassEnd endByError(const PublishPassSteps& steps, const QString& error)
{
    LogExceptionLocation();
    const QString text = failureText(error, steps.secrets);
    if (!text.isEmpty()) {
        LogMessage(text, LogError);
        if (steps.failed)
            steps.failed(text);
    }
    return isFileServerStep(StepMarker) ? PassEnd::FileServerFailed : PassEnd::StepFailed;
}

} // namespace

PassEnd runPublishPass(bool& publishing, const PublishPassSteps& steps)
{
    if (publishing)
        return PassEnd::AlreadyRunning;
    PublishingFlag flag(publishing);
    bool locked = false;
    try {
        StagingLock lock(steps.stagingFolder);
        if (!lock.acquire(steps.lockWaitMilliseconds, [&steps] { return interrupted(steps); })) {
            if (interrupted(steps))
                return PassEnd::Interrupted;
            if (steps.refused)
                steps.refused(lock.refusalText());
            return PassEnd::StagingBusy;
        }
        locked = true;
        const PassEnd end = runSteps(steps);
        // A long step cut short by the request to end is not a failure of its own.
        return end != PassEnd::Normal && interrupted(steps) ? PassEnd::Interrupted : end;
    } catch (const SourceError&) {
        // Said in the status bar and the log where it was found.
        return interrupted(steps) ? PassEnd::Interrupted : PassEnd::SourceFailed;
    } catch (const PassInterrupted&) {
        return PassEnd::Interrupted;
    } catch (const WriteError& e) {
        // The file-server copy keeps its own end: its folders are the server's, not ours.
        if (locked && isFileServerStep(StepMarker))
            return endByError(steps, errorText(e));
        // A folder or file of ours that cannot be made (the staging folder, its
        // lock, the hive) is said with its path and reason: it is neither a
        // busy staging folder nor a step's quiet failure.
        if (locked)
            LogExceptionLocation();
        if (steps.refused)
            steps.refused(e.message());
        return PassEnd::NotWritable;
    } catch (const std::exception& e) {
        return endByError(steps, errorText(e));
    } catch (...) {
        return endByError(steps, QString());
    }
}
