#include "pages/PageFile.h"

#include "platform/Error.h"
#include "platform/Windows1252.h"

#include <QSaveFile>

QByteArray pageFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const QString& line : lines)
        bytes.append(toWindows1252WithReferences(line)).append("\r\n", 2);
    return bytes;
}

void savePageFile(const QString& path, const QStringList& lines)
{
    const QByteArray bytes = pageFileBytes(lines);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Cannot create file ") + path);
}
