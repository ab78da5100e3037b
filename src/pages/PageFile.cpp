#include "pages/PageFile.h"

#include "platform/Error.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <cstdio>
#include <cstring>

QByteArray pageFileBytes(const QStringList& lines)
{
    // One byte per UTF-16 unit and two per line end; the rare character that
    // becomes a reference grows the buffer by what it needs beyond that.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    qsizetype n = 0;
    for (const QString& line : lines) {
        const QChar* p = line.constData();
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
    }
    bytes.resize(n);
    return bytes;
}

void savePageFile(const QString& path, const QStringList& lines)
{
    // Beside the page, hidden, so that a run stopped halfway leaves no second
    // page behind for the copy or the upload; the next collection empties the
    // folder anyway. No sync to disk: the pages are written anew on every pass.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString temporary = path.left(slash + 1) + QLatin1Char('.') + path.mid(slash + 1) + QStringLiteral(".part");
    const QByteArray bytes = pageFileBytes(lines);
    QFile file(temporary);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    // rename() replaces an existing page in one step, which QFile::rename will not.
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        throw Error(QStringLiteral("Cannot create file ") + path);
    }
}
