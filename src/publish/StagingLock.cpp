#include "publish/StagingLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

#include "platform/StatusSink.h"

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

bool StagingLock::acquire(int waitMilliseconds, const std::function<bool()>& giveUp)
{
    if (m_held)
        return true;
    QDir().mkpath(QFileInfo(lockPathFor(m_stagingFolder)).absolutePath());
    const QDeadlineTimer deadline(qMax(0, waitMilliseconds));
    for (;;) {
        if (m_lock->tryLock(0)) {
            m_held = true;
            return true;
        }
        if (m_lock->error() != QLockFile::LockFailedError || deadline.hasExpired() || (giveUp && giveUp()))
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
