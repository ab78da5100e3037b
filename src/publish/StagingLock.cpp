#include "publish/StagingLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "base/Error.h"
#include "base/StatusSink.h"
#include "base/fs/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Whether fd is still the file at path: a holder removes the file before it
// lets go, so a lock won on a file already unlinked is no lock at all.
bool isFileAt(int fd, const QByteArray& path)
{
    struct stat held {
    }, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

} // namespace

QString StagingLock::lockPathFor(const QString& stagingFolder)
{
    QString folder = QDir::cleanPath(stagingFolder);
    return folder + QStringLiteral(".lock");
}

StagingLock::StagingLock(const QString& stagingFolder)
    : m_stagingFolder(stagingFolder)
    , m_lockPath(lockPathFor(stagingFolder))
{
}

StagingLock::~StagingLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that no one else locks the old file meanwhile.
    ::unlink(native(m_lockPath).constData());
    ::close(m_fd);
}

StagingLock::Attempt StagingLock::tryOnce()
{
    const QByteArray path = native(m_lockPath);
    // A few rounds only when a holder removed the file under us.
    for (int round = 0; round < 10; ++round) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        m_failure = errno;
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); // another user's lock file
            // No lock file to share: the reason is the folder's refusal, not the missing file.
            if (fd < 0 && errno != ENOENT)
                m_failure = errno;
        }
        if (fd < 0)
            return Attempt::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            m_failure = errno;
            ::close(fd);
            return busy ? Attempt::Busy : Attempt::Failed;
        }
        if (!isFileAt(fd, path)) {
            ::close(fd);
            continue;
        }
        // Whatever the file held is from a holder that is gone; it now names us.
        const QByteArray info = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
            + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0) {
            // Should it fail, only the refusal text of others misses the process.
            [[maybe_unused]] const ssize_t n = ::pwrite(fd, info.constData(), size_t(info.size()), 0);
        }
        m_fd = fd;
        return Attempt::Held;
    }
    return Attempt::Busy;
}

bool StagingLock::acquire(int waitMilliseconds, const std::function<bool()>& giveUp)
{
    if (m_fd >= 0)
        return true;
    makeFolders(QFileInfo(m_lockPath).absolutePath(), 0755);
    const QDeadlineTimer deadline(qMax(0, waitMilliseconds));
    for (;;) {
        const Attempt attempt = tryOnce();
        m_busy = attempt == Attempt::Busy;
        if (attempt == Attempt::Held)
            return true;
        // Not another pass: the lock file itself cannot be had, and waiting changes nothing.
        if (attempt == Attempt::Failed)
            throw WriteError(systemReason(QStringLiteral("Cannot create the staging lock"), m_lockPath, m_failure));
        if (deadline.hasExpired() || (giveUp && giveUp()))
            return false;
        // The window stays responsive while it waits.
        waitProcessingMessages(50, nullptr, processMessages, 50);
    }
}

QString StagingLock::refusalText() const
{
    if (m_busy) {
        QString holder;
        QFile file(m_lockPath);
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
            if (ok && pid > 0)
                holder = QStringLiteral(" (process ") + QString::number(pid) + QLatin1Char(')');
        }
        return QStringLiteral("Another publish pass is using ") + m_stagingFolder + holder;
    }
    return QStringLiteral("Cannot lock ") + m_stagingFolder + QStringLiteral(": ")
        + QDir::toNativeSeparators(m_lockPath);
}
