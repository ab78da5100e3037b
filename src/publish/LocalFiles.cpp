/*
 * Lists the files of a folder that match a mask, testing for the folder first because QDir returns
 * an empty list for a missing one.
 */
#include "publish/LocalFiles.h"

#include "base/Error.h"
#include "base/fs/FileMask.h"

#include <QDir>
#include <QFileInfo>

QStringList listLocalFiles(const QString& folder, const QString& mask)
{
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Folder not found: ") + folder);
    const FileMask match(mask);
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (match.matches(name))
            names.append(name);
    names.sort(Qt::CaseInsensitive);
    return names;
}
