#include "publish/StagingLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/StatusSink.h"

#include <cerrno>
#include <unistd.h>

namespace {

// QLockFile tells no reason: the system's is asked of the file, or of its folder.
QString cannotCreateText(const QString& lockPath)
{
    const QFileInfo info(lockPath);
    const QString probed = info.exists() ? lockPath : info.absolutePath();
    const int mode = info.exists() ? R_OK | W_OK : W_OK | X_OK;
    const int reason = ::access(QFile::encodeName(probed).constData(), mode) == 0 ? EIO : errno;
    return systemReason(QStringLiteral("Cannot create the staging lock"), lockPath, reason);
}

} // namespace

QString StagingLock::lockPathFor(const QString& stagingFolder)
{
    QString folder = QDir::cleanPath(stagingFolder);
    return folder + QStringLiteral(".lock");
}

StagingLock::StagingLock(const QString& stagingFolder)
    : m_stagingFolder(stagingFolder)
    , m_lock(std::make_unique<QLockFile>(lockPathFor(stagingFolder)))
{
    // A pass may take minutes; only a dead holder makes a lock stale.
    m_lock->setStaleLockTime(0);
}

StagingLock::~StagingLock()
{
    if (m_held)
        m_lock->unlock();
}

bool StagingLock::acquire(int waitMilliseconds)
{
    if (m_held)
        return true;
    const QString lockPath = lockPathFor(m_stagingFolder);
    makeFolders(QFileInfo(lockPath).absolutePath(), 0755);
    const QDeadlineTimer deadline(qMax(0, waitMilliseconds));
    for (;;) {
        if (m_lock->tryLock(0)) {
            m_held = true;
            return true;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            throw WriteError(cannotCreateText(lockPath));
        if (deadline.hasExpired())
            return false;
        // The window stays responsive while it waits.
        processMessages();
        QThread::msleep(50);
    }
}

QString StagingLock::refusalText() const
{
    if (m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        QString holder;
        if (m_lock->getLockInfo(&pid, &host, &app))
            holder = QStringLiteral(" (process ") + QString::number(pid) + QLatin1Char(')');
        return QStringLiteral("Another publish pass is using ") + m_stagingFolder + holder;
    }
    return QStringLiteral("Cannot lock ") + m_stagingFolder + QStringLiteral(": ")
        + QDir::toNativeSeparators(lockPathFor(m_stagingFolder));
}
