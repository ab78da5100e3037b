/*
 * Reads a file whole, keeping "not there" apart from "there but unreadable".
 */
#include "base/fs/FileContents.h"

#include "base/Error.h"

#include <QFile>

std::optional<QByteArray> readFileIfPresent(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray text = file.readAll();
    // readAll() has no failure result of its own; the error state tells a broken read from an
    // empty file.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return text;
}
