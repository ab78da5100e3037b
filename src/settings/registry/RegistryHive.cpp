#include "settings/registry/RegistryHive.h"

#include "base/Error.h"
#include "base/Log.h"
#include "base/fs/FolderHandle.h"
#include "base/fs/Folders.h"
#include "base/fs/WriteWhole.h"
#include "settings/registry/RegistryFileFormat.h"
#include "settings/registry/RegistryLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0 when this user may write the path, else the reason.
int writeRefusal(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : errno;
}

bool canWrite(const QString& path)
{
    return writeRefusal(path) == 0;
}

QString nearestExistingFolder(const QString& folder)
{
    QDir dir(folder);
    while (!dir.exists() && !dir.isRoot()) {
        if (!dir.cdUp())
            break;
    }
    return dir.absolutePath();
}

QString brokenName(const QString& filePath)
{
    const QString base = filePath + QStringLiteral(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

} // namespace

RegistryHive::RegistryHive(const QString& rootName, const QString& filePath)
    : m_rootName(rootName)
    , m_filePath(filePath)
{
}

RegistryTree RegistryHive::loadLocked(bool forWriting) const
{
    QFile file(m_filePath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Cannot read registry file ") + m_filePath + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        return parseRegistryFile(bytes, m_rootName);
    } catch (const Error& e) {
        const QString aside = brokenName(m_filePath);
        if (QFile::rename(m_filePath, aside)) {
            LogMessage(QStringLiteral("Registry file ") + m_filePath + QStringLiteral(" is damaged (") + e.message()
                    + QStringLiteral("); kept as ") + aside + QStringLiteral(", starting with an empty hive"),
                LogError);
            return {};
        }
        LogMessage(QStringLiteral("Registry file ") + m_filePath + QStringLiteral(" is damaged (") + e.message()
                + QStringLiteral(") and cannot be moved aside; reading it as empty"),
            LogError);
        if (forWriting)
            throw Error(QStringLiteral("Registry file ") + m_filePath
                + QStringLiteral(" is damaged and cannot be moved aside; it is left as it is"));
        return {};
    }
}

RegistryTree RegistryHive::read() const
{
    if (!QFileInfo::exists(m_filePath))
        return {};
    // A reader without the right to make the lock file reads unlocked: saves
    // replace the file by a rename, so it still sees one whole version.
    RegistryLock lock(lockPath(), true);
    return loadLocked(false);
}

void RegistryHive::update(const std::function<void(RegistryTree&)>& change)
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // The hive may hold a sealed password: a folder made for it is the owner's only.
    makeFolders(folder, 0700);
    const QString refused = QFileInfo::exists(m_filePath) ? m_filePath : folder;
    if (const int reason = writeRefusal(refused))
        throw WriteError(systemReason(QStringLiteral("Cannot write registry file"), m_filePath, reason));
    RegistryLock lock(lockPath(), true);
    if (!lock.held())
        throw WriteError(
            QStringLiteral("Cannot lock registry file ") + m_filePath + QStringLiteral(": ") + lock.failure());

    RegistryTree tree = loadLocked(true);
    const bool existed = QFileInfo::exists(m_filePath);
    const RegistryTree before = tree;
    change(tree);

    const FolderHandle dir(folder, FolderHandle::Links::Followed);
    const QString fileName = QFileInfo(m_filePath).fileName();
    // Under the lock no other save is under way: any temporary file of ours
    // is left over from a save that was stopped.
    removeTemporaries(dir, fileName);
    // A hive that nothing changed is not rewritten, so a save never regrows it
    // (the text repeats every parent key's path in full).
    if (existed && tree == before)
        return;
    saveReplacing(dir, fileName, formatRegistryFile(tree, m_rootName));
}

QString RegistryHive::temporaryPrefix(const QString& fileName)
{
    return fileName + QStringLiteral(".saving-");
}

void RegistryHive::removeTemporaries(const FolderHandle& dir, const QString& fileName)
{
    const QString prefix = temporaryPrefix(fileName);
    const int listFd = dir.isOpen() ? ::dup(dir.fd()) : -1;
    DIR* listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!listing) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    QList<QByteArray> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix))
            stale.append(QByteArray(entry->d_name));
    }
    ::closedir(listing);
    for (const QByteArray& name : stale)
        ::unlinkat(dir.fd(), name.constData(), 0);
}

void RegistryHive::saveReplacing(const FolderHandle& dir, const QString& fileName, const QByteArray& bytes) const
{
    auto failed = [this](int code) {
        return WriteError(systemReason(QStringLiteral("Cannot write registry file"), m_filePath, code));
    };
    // Made, never opened: a link at the temporary name is not written through;
    // the rename then replaces the name itself, a link standing there included,
    // and never writes into a link's target.
    QByteArray temporary;
    const int fd = dir.createTemporary(temporaryPrefix(fileName), temporary, 0600);
    if (fd < 0)
        throw failed(errno);
    // The saved file keeps the owner's part of the mode of the one it replaces:
    // readable by its owner only, also where an older version left it readable
    // by all. A link there is replaced by a file of the owner's.
    struct stat existing { };
    bool written = true;
    if (::fstatat(dir.fd(), FolderHandle::nativeName(fileName).constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(existing.st_mode))
        written = ::fchmod(fd, existing.st_mode & 0600) == 0;
    // The new text must be on disk before the rename makes it the hive.
    written = written && writeWhole(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    int code = errno;
    written = ::close(fd) == 0 && written;
    if (written
        && ::renameat(dir.fd(), temporary.constData(), dir.fd(), FolderHandle::nativeName(fileName).constData()) == 0) {
        ::fsync(dir.fd()); // the rename is only durable once the folder itself reached the disk
        return;
    }
    if (written)
        code = errno;
    ::unlinkat(dir.fd(), temporary.constData(), 0);
    throw failed(code);
}

bool RegistryHive::isWritable() const
{
    const QFileInfo info(m_filePath);
    if (info.exists() && !canWrite(m_filePath))
        return false;
    return canWrite(nearestExistingFolder(info.absolutePath()));
}
