#include "publish/FileCopier.h"

#include "base/fs/FileMask.h"
#include "base/fs/FolderHandle.h"
#include "base/fs/WriteWhole.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/StatusSink.h"
#include "base/fs/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Above this many bytes a file is copied in pieces with the window kept alive.
constexpr qint64 kChunk = qint64(256) * 1024;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A path under a folder given as the callers give it (normally ending in "/").
QString joinPath(const QString& folder, const QString& name)
{
    return AddTrailingBackslash(folder) + name;
}

// Thrown past the per-file handling once the user has been told; it is
// what the caller receives.
struct RunCancelled : Error {
    using Error::Error;
};

[[noreturn]] void cancelRun(const QString& source, const QString& destFolder)
{
    const QString text = QStringLiteral("Der skete en fejl under kopiering af filen \"") + source
        + QStringLiteral("\" til \"") + destFolder + QLatin1Char('"');
    dialogs().showMessage(text);
    throw RunCancelled(text);
}

// Emptying or filling a folder whose name is a link would work on the link's
// target, which anyone able to write beside the folder could choose.
void refuseLink(const FolderHandle& folder)
{
    if (folder.state() != FolderHandle::State::Link)
        return;
    LogMessage(folder.linkRefusal(), LogError);
    throw Error(folder.linkRefusal());
}

} // namespace

QString FileCopier::maskFolder(const QString& mask)
{
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : mask.left(slash + 1);
}

QString FileCopier::maskPattern(const QString& mask)
{
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? mask : mask.mid(slash + 1);
}

bool FileCopier::matchesPattern(const QString& name, const QString& pattern)
{
    return FileMask(pattern).matches(name);
}

QStringList FileCopier::matchingFiles(const QString& folder, const QString& pattern)
{
    const QString dirPath = folder.isEmpty() ? QStringLiteral(".") : folder;
    const int fd = ::open(native(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {}; // a folder that does not exist holds nothing to copy or delete
    QStringList names = matchingFiles(fd, pattern);
    ::close(fd);
    return names;
}

QStringList FileCopier::matchingFiles(int folderFd, const QString& pattern)
{
    QStringList names;
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    const FileMask mask(pattern);
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QStringLiteral(".") || name == QStringLiteral(".."))
            continue;
        if (!mask.matches(name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            // A link counts as what it points to: a link to a folder is left
            // alone, a link to a file is removed or replaced itself.
            struct stat st { };
            isFolder = ::fstatat(folderFd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isFolder)
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

FileCopier::Outcome FileCopier::copyBytes(
    const QString& source, const FolderHandle& destFolder, const QString& destName, QString& errorText)
{
    const QString dest = joinPath(destFolder.path(), destName);
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        errorText = QStringLiteral("Cannot open file %1").arg(source);
        return Outcome::Failed;
    }
    struct stat sourceStat { };
    if (::fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode)) {
        ::close(in);
        errorText = QStringLiteral("Cannot open file %1").arg(source);
        return Outcome::Failed;
    }

    // The bytes go into a new file beside the destination, which then takes
    // the destination's place whole: a failed copy never leaves half a file.
    // The new file is made, never opened: a link at its name is not followed.
    QByteArray temp;
    const int out = destFolder.createTemporary(QStringLiteral(".") + destName + QStringLiteral("."), temp, 0600);
    if (out < 0) {
        ::close(in);
        errorText = QStringLiteral("Cannot create file %1").arg(dest);
        return Outcome::Failed;
    }

    auto fail = [&](const QString& text) {
        ::close(in);
        ::close(out);
        ::unlinkat(destFolder.fd(), temp.constData(), 0);
        errorText = text;
        return Outcome::Failed;
    };

    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    const bool large = sourceStat.st_size > kChunk;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemErrorText(errno));
        }
        if (n == 0)
            break;
        if (!writeWhole(out, buffer.constData(), n))
            return fail(systemErrorText(errno));
        if (large)
            processMessages();
    }

    // The date first, then the permission bits, as the copy options say.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, sourceStat.st_mtim };
    if (::futimens(out, times) != 0)
        LogMessage(
            QStringLiteral("FileSetDate failed for ") + dest + QStringLiteral(". ErrorCode: ") + QString::number(errno),
            LogError);
    if (::fchmod(out, sourceStat.st_mode & 0777) != 0) {
        const int code = errno;
        ::close(in);
        ::close(out);
        ::unlinkat(destFolder.fd(), temp.constData(), 0);
        // Not a failure of the bytes: it ends the run like a Cancel.
        throw Error(systemErrorText(code));
    }
    ::close(in);
    if (::close(out) != 0) {
        const int code = errno;
        ::unlinkat(destFolder.fd(), temp.constData(), 0);
        errorText = systemErrorText(code);
        return Outcome::Failed;
    }
    // A link at the destination's name is replaced itself, never written through.
    if (::renameat(destFolder.fd(), temp.constData(), destFolder.fd(), native(destName).constData()) != 0) {
        ::unlinkat(destFolder.fd(), temp.constData(), 0);
        errorText = QStringLiteral("Cannot create file %1").arg(dest);
        return Outcome::Failed;
    }
    return Outcome::Copied;
}

void FileCopier::copyFiles(const QString& sourceMask, const QString& destFolder, FolderHandle::Links links)
{
    // A folder that cannot be created is not reported here; the files then fail one by one.
    if (!destFolder.isEmpty())
        QDir().mkpath(destFolder);

    const FolderHandle dest(destFolder, links);
    refuseLink(dest);

    const QString sourceFolder = maskFolder(sourceMask);
    const QStringList names = matchingFiles(sourceFolder, maskPattern(sourceMask));

    // The first walk only sizes the job for its progress report.
    for (const QString& name : names) {
        struct stat st { };
        if (::stat(native(joinPath(sourceFolder, name)).constData(), &st) != 0)
            LogMessage(QStringLiteral("DoCopyFiles: Error getting file size for ") + sourceFolder + name, LogError);
    }

    for (const QString& name : names) {
        const QString source = joinPath(sourceFolder, name);
        try {
            for (;;) {
                const QByteArray destName = native(name);
                struct stat existing { };
                if (::fstatat(dest.fd(), destName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISREG(existing.st_mode)
                    && ::fchmodat(
                           dest.fd(), destName.constData(), (existing.st_mode & 0777) | S_IWUSR, AT_SYMLINK_NOFOLLOW)
                        != 0)
                    LogMessage(
                        QStringLiteral("DoCopyFiles: Error setting file attributes for ") + joinPath(destFolder, name),
                        LogError);

                QString errorText;
                if (copyBytes(source, dest, name, errorText) == Outcome::Copied)
                    break;
                LogMessage(QStringLiteral("DoCopyFiles: Error copying ") + source + QStringLiteral(" to ") + destFolder
                        + QLatin1Char(' ') + errorText,
                    LogError);
                const DialogAnswer answer = dialogs().askCancelRetryIgnore(QString(),
                    QStringLiteral("Kan ikke kopiere filen ") + source + QStringLiteral(" til ") + destFolder
                        + QStringLiteral(".\r\n\r\n")
                        + QStringLiteral("Destinationsfilen er muligvis i brug, eller der er ikke mere diskplads.\n\n")
                        + errorText);
                if (answer == DialogAnswer::Retry)
                    continue;
                if (answer == DialogAnswer::Ignore)
                    break;
                cancelRun(source, destFolder);
            }
        } catch (const RunCancelled&) {
            throw;
        } catch (const std::exception&) {
            // Anything else that goes wrong with a file ends the run like a Cancel.
            cancelRun(source, destFolder);
        }
        processMessages();
    }
}

void FileCopier::deleteFiles(const QString& mask)
{
    const QString folder = maskFolder(mask);
    const FolderHandle handle(folder);
    refuseLink(handle);
    if (!handle.isOpen())
        return; // a folder that does not exist holds nothing to delete
    const QStringList names = matchingFiles(handle.fd(), maskPattern(mask));
    for (const QString& name : names) {
        if (m_stop)
            break;
        // A read-only file needs no change of mode here: removing it depends on its folder.
        const QString path = joinPath(folder, name);
        while (::unlinkat(handle.fd(), native(name).constData(), 0) != 0 && errno != ENOENT) {
            const DialogAnswer answer = dialogs().askAbortRetryIgnore(QString(),
                QStringLiteral("Kan ikke slette filen ") + path + QStringLiteral("\n\n")
                    + QStringLiteral("Filen er muligvis låst"));
            if (answer == DialogAnswer::Retry)
                continue;
            if (answer == DialogAnswer::Abort)
                m_stop = true;
            break;
        }
        processMessages();
    }
}

void CopyFilesByMask(
    const QString& sourceMask, const QString& destFolder, const QString& label, FolderHandle::Links destLinks)
{
    Q_UNUSED(label) // no progress handler is attached, so the label is never shown
    FileCopier copier;
    copier.copyFiles(sourceMask, destFolder, destLinks);
}

void DeleteFilesByMask(const QString& mask)
{
    FileCopier copier;
    copier.deleteFiles(mask);
}
