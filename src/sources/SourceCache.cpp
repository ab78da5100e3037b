#include "sources/SourceCache.h"

#include "base/Error.h"
#include "base/fs/FolderHandle.h"
#include "base/fs/Folders.h"
#include "base/fs/WriteWhole.h"
#include "base/fs/XdgFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A header of "name value" lines, an empty line, then the text.
const QByteArray kMagic = "vellora-source-cache 1";

QString fileName(const QString& part)
{
    return part + QStringLiteral(".cache");
}

bool writableByOthers(const struct stat& st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A group of the user's alone, as a system with a group per user gives each
// account (and a umask of 002 with it): its members can write nothing the
// user could not.
bool isOwnPrivateGroup(gid_t gid)
{
    const struct group* g = ::getgrgid(gid);
    const struct passwd* me = ::getpwuid(::geteuid());
    if (!g || !me || gid != me->pw_gid || std::strcmp(g->gr_name, me->pw_name) != 0)
        return false;
    for (char** member = g->gr_mem; *member; ++member)
        if (std::strcmp(*member, me->pw_name) != 0)
            return false;
    return true;
}

// For the cache base, which the user made: group write counts only where the group is more than the user.
bool baseWritableByOthers(const struct stat& st)
{
    return (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !isOwnPrivateGroup(st.st_gid));
}

[[noreturn]] void refuseFolder(const QString& path, const char* reason)
{
    throw WriteError(QStringLiteral("The cache folder %1 %2; not used").arg(path, QLatin1String(reason)));
}

// Where the folders the program makes for its caches begin: the user's cache
// base when the folder lies in it, else the folder's parent.
QString cacheBaseOf(const QString& folder)
{
    const QString base = QDir::cleanPath(xdgCacheHome());
    return folder.startsWith(base + QLatin1Char('/')) ? base : QFileInfo(folder).path();
}

// A folder of the user's, made 0700 whatever the umask.
void makeOwnFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 || ::chmod(native.constData(), 0700) != 0)
        throw WriteError(systemReason(QStringLiteral("Cannot create folder"), path, errno));
}

// Removes what stands at a name in the user's own cache: a link, a file, a
// FIFO, a folder of another account's.
void removeEntry(const QString& path, const struct stat& st)
{
    const bool removed
        = S_ISDIR(st.st_mode) ? QDir(path).removeRecursively() : ::unlink(QFile::encodeName(path).constData()) == 0;
    if (!removed)
        refuseFolder(path, "is not the user's own and cannot be removed");
}

} // namespace

SourceCache::SourceCache(const QString& folder, qint64 maxFileBytes)
    : m_folder(folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath()))
    , m_maxFileBytes(maxFileBytes)
{
    if (!m_folder.isEmpty())
        prepareFolder();
}

void SourceCache::prepareFolder()
{
    const QString base = cacheBaseOf(m_folder);
    // The base is the user's choice (a link there is followed); it may be
    // shared only as /tmp is, where no one removes another's entries.
    makeFolders(base, 0700);
    struct stat st { };
    if (::stat(QFile::encodeName(base).constData(), &st) != 0)
        throw WriteError(systemReason(QStringLiteral("Cannot open folder"), base, errno));
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        refuseFolder(base, "belongs to another user");
    if (baseWritableByOthers(st) && (st.st_mode & S_ISVTX) == 0)
        refuseFolder(base, "may be written by other users");
    bool parentIsOwn = st.st_uid == ::geteuid() && !baseWritableByOthers(st);

    const QStringList names = m_folder.mid(base.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = base;
    for (qsizetype i = 0; i < names.size(); ++i) {
        path += QLatin1Char('/') + names[i];
        const bool leaf = i == names.size() - 1;
        const QByteArray native = QFile::encodeName(path);
        if (::lstat(native.constData(), &st) != 0) {
            if (errno != ENOENT)
                throw WriteError(systemReason(QStringLiteral("Cannot open folder"), path, errno));
            makeOwnFolder(path);
        } else if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
            if (leaf && writableByOthers(st)) {
                // Anything in it may have been put there by another account.
                removeEntry(path, st);
                makeOwnFolder(path);
            } else if ((st.st_mode & 077) != 0) {
                // One of ours an older version made under a lax umask; what it
                // leads to is checked below.
                ::chmod(native.constData(), 0700);
            }
        } else if (parentIsOwn) {
            removeEntry(path, st);
            makeOwnFolder(path);
        } else {
            refuseFolder(path,
                S_ISLNK(st.st_mode)        ? "is a symbolic link"
                    : !S_ISDIR(st.st_mode) ? "is not a folder"
                                           : "belongs to another user");
        }
        parentIsOwn = true;
    }
}

QByteArray SourceCache::identityOf(const QStringList& parts)
{
    return QCryptographicHash::hash(parts.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

std::optional<CachedDownload> SourceCache::load(const QString& part, const QByteArray& identity) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    const FolderHandle folder(m_folder);
    if (!folder.isOpen())
        return std::nullopt;
    const QByteArray name = FolderHandle::nativeName(fileName(part));
    // Not following a link, nor waiting at a FIFO.
    const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            ::unlinkat(folder.fd(), name.constData(), 0);
        return std::nullopt;
    }
    struct stat st { };
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && !writableByOthers(st) && st.st_size <= m_maxFileBytes;
    QByteArray all;
    if (usable) {
        all.resize(qsizetype(st.st_size));
        qint64 got = 0;
        while (got < st.st_size) {
            const ssize_t n = ::read(fd, all.data() + got, size_t(st.st_size - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        all.truncate(qsizetype(got));
    }
    ::close(fd);
    if (!usable) {
        // The folder is the user's own: whatever is wrong at the name goes.
        ::unlinkat(folder.fd(), name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
        return std::nullopt;
    }
    const qsizetype split = all.indexOf("\n\n");
    if (split < 0)
        return std::nullopt;
    const QList<QByteArray> lines = all.left(split).split('\n');
    if (lines.isEmpty() || lines.first() != kMagic)
        return std::nullopt;
    CachedDownload d;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype blank = lines[i].indexOf(' ');
        const QByteArray key = blank < 0 ? lines[i] : lines[i].left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : lines[i].mid(blank + 1);
        if (key == "identity")
            d.identity = value;
        else
            d.tags.insert(key, QByteArray::fromPercentEncoding(value));
    }
    if (d.identity != identity)
        return std::nullopt;
    d.text = all.mid(split + 2);
    return d;
}

void SourceCache::store(const QString& part, const CachedDownload& d) const
{
    if (m_folder.isEmpty())
        return;
    const FolderHandle folder(m_folder);
    if (!folder.isOpen())
        return;
    QByteArray head = kMagic + "\nidentity " + d.identity + '\n';
    for (auto it = d.tags.constBegin(); it != d.tags.constEnd(); ++it)
        head += it.key() + ' ' + it.value().toPercentEncoding() + '\n';
    head += '\n';
    QByteArray temporary;
    const int fd = folder.createTemporary(QLatin1Char('.') + fileName(part) + QLatin1Char('.'), temporary, 0600);
    if (fd < 0)
        return;
    bool written = ::fchmod(fd, 0600) == 0 && writeWhole(fd, head.constData(), head.size())
        && writeWhole(fd, d.text.constData(), d.text.size());
    written = ::close(fd) == 0 && written;
    if (!written
        || ::renameat(
               folder.fd(), temporary.constData(), folder.fd(), FolderHandle::nativeName(fileName(part)).constData())
            != 0)
        ::unlinkat(folder.fd(), temporary.constData(), 0);
}
