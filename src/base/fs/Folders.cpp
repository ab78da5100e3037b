/*
 * Makes folders from the top down: makeFolders() calls itself for the parent before it makes the
 * folder itself. makePrivateFolder() builds on it and then tightens the last folder only.
 */
#include "base/fs/Folders.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString systemReason(const QString& what, const QString& path, int error)
{
    return what + QLatin1Char(' ') + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

void makeFolders(const QString& path, mode_t mode)
{
    // An absolute, clean path makes the climb end at "/", which is its own parent.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    struct stat st { };
    if (::stat(QFile::encodeName(clean).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return;
        throw WriteError(systemReason(QStringLiteral("Cannot create folder"), clean, ENOTDIR));
    }
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        makeFolders(parent, mode);
    // Another process may make the folder between the stat above and this call, so EEXIST is no
    // failure.
    if (::mkdir(QFile::encodeName(clean).constData(), mode) != 0 && errno != EEXIST)
        throw WriteError(systemReason(QStringLiteral("Cannot create folder"), clean, errno));
}

void makePrivateFolder(const QString& path)
{
    makeFolders(path, 0700);
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
    // The mask only takes rights away: 0755 becomes 0700, 0550 becomes 0500.
    if (::stat(native.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(native.constData(), st.st_mode & 0700);
}
