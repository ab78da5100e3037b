#include "pages/PageFile.h"

#include "base/Error.h"
#include "base/fs/FolderHandle.h"
#include "base/fs/WriteWhole.h"
#include "base/text/Windows1252.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

void appendPageLine(QByteArray& bytes, QStringView line)
{
    // One byte per UTF-16 unit and two for the line end; the rare character that
    // becomes a reference grows the buffer by what it needs beyond that.
    qsizetype n = bytes.size();
    bytes.resize(n + line.size() + 2);
    char* out = bytes.data();
    const QChar* p = line.data();
    const QChar* const end = p + line.size();
    for (; p < end; ++p) {
        const char16_t u = p->unicode();
        // These code points are their own Windows-1252 bytes.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out[n++] = char(u);
            continue;
        }
        const qsizetype units = p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate() ? 2 : 1;
        const QByteArray encoded = toWindows1252WithReferences(QString(p, units));
        if (encoded.size() > units) {
            bytes.resize(bytes.size() + encoded.size() - units);
            out = bytes.data();
        }
        memcpy(out + n, encoded.constData(), size_t(encoded.size()));
        n += encoded.size();
        p += units - 1;
    }
    out[n++] = '\r';
    out[n++] = '\n';
    bytes.resize(n);
}

QByteArray pageFileBytes(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString& line : lines)
        appendPageLine(bytes, line);
    return bytes;
}

void savePageFile(const QString& path, const QStringList& lines)
{
    savePageBytes(path, pageFileBytes(lines));
}

void savePageBytes(const QString& path, const QByteArray& bytes)
{
    // Beside the page, hidden, so that a run stopped halfway leaves no second
    // page behind for the copy or the upload; the next collection empties the
    // folder anyway. No sync to disk: the pages are written anew on every pass.
    // The folder is opened without following a link at its name and the
    // temporary file is made, never opened: whatever stands at its name (a
    // leftover, a planted link) is removed first, not written through.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const QString temporary = QLatin1Char('.') + name + QStringLiteral(".part");
    const QByteArray nativeTemporary = FolderHandle::nativeName(temporary);
    const FolderHandle folder(slash < 0 ? QString() : path.left(slash + 1));
    int fd = folder.createFile(temporary, 0644);
    if (fd < 0 && errno == EEXIST && ::unlinkat(folder.fd(), nativeTemporary.constData(), 0) == 0)
        fd = folder.createFile(temporary, 0644);
    // Readable by all, writable by its owner alone, whatever the umask.
    bool written = fd >= 0 && ::fchmod(fd, 0644) == 0 && writeWhole(fd, bytes.constData(), bytes.size());
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    // rename() replaces an existing page (or a link at its name) in one step.
    if (!written
        || ::renameat(folder.fd(), nativeTemporary.constData(), folder.fd(), FolderHandle::nativeName(name).constData())
            != 0) {
        if (fd >= 0)
            ::unlinkat(folder.fd(), nativeTemporary.constData(), 0);
        throw Error(QStringLiteral("Cannot create file ") + path);
    }
}
