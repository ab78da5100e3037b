/*
 * Opens a folder once and works through that descriptor, so later calls do not look the folder's
 * path up again. The constructor does not throw: it leaves its result in m_state, which callers
 * check before they make files.
 */
#include "base/fs/FolderHandle.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderHandle::FolderHandle(const QString& folder, Links links)
    : m_path(folder)
{
    // A trailing "/" would make open() follow a link at the last name.
    QString name = folder.isEmpty() ? QStringLiteral(".") : folder;
    // The size test keeps the root: "/srv/data//" becomes "/srv/data", but "/" stays.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    const QByteArray native = QFile::encodeName(name);
    m_fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::Refused ? O_NOFOLLOW : 0));
    if (m_fd >= 0) {
        m_state = State::Open;
        return;
    }
    // Saved at once, because lstat may overwrite errno. The link test comes before ENOENT, so a
    // followed link with no target is reported as Link, not Missing.
    const int code = errno;
    struct stat st { };
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        m_state = State::Link;
    else if (code == ENOENT)
        m_state = State::Missing;
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString FolderHandle::linkRefusal() const
{
    return QStringLiteral("Folder ") + m_path + QStringLiteral(" is a symbolic link, which is not followed");
}

int FolderHandle::createFile(const QString& name, int mode) const
{
    // The caller owns the returned descriptor and must close it.
    return ::openat(m_fd, nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int FolderHandle::createTemporary(const QString& prefix, QByteArray& name, int mode) const
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray start = nativeName(prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = start;
        // sizeof counts the closing zero byte, hence the minus one.
        for (int i = 0; i < 6; ++i)
            name.append(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        const int fd = ::openat(m_fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another draw; a different error would come back each
        // time.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

QByteArray FolderHandle::nativeName(const QString& name)
{
    return QFile::encodeName(name);
}
