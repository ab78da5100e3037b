/*
 * Chooses the data folder in resolve and tests it in checkReadable, as two separate steps. resolve
 * throws no error of its own for a missing folder; it notes in given whether the user named the
 * choice, and checkReadable acts on that note.
 */
#include "outlook/substitute/OutlookDataFolder.h"

#include "base/Error.h"
#include "base/fs/FolderPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString sameFolderKey(const QString& path)
{
    // canonicalFilePath follows symbolic links but is empty for a path that does not exist, so the
    // absolute path stands in then.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

} // namespace

OutlookDataFolder OutlookDataFolder::resolve(const QString& programDir)
{
    OutlookDataFolder folder;
    const QString sample = AddTrailingBackslash(programDir) + QStringLiteral("sample/");
    const QString fromEnvironment = qEnvironmentVariable("VELLORA_OUTLOOK_DATA");
    if (!fromEnvironment.isEmpty()) {
        // Taken even when the folder is missing: a wrong value is reported by checkReadable and
        // does not fall through to the next choice.
        folder.path = AddTrailingBackslash(fromEnvironment);
        folder.given = true;
    } else {
        QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        // The XDG rules ignore a relative value.
        if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
            dataHome = QDir::homePath() + QStringLiteral("/.local/share");
        const QString own = AddTrailingBackslash(dataHome) + QStringLiteral("vellora/outlook/");
        // A plain file of this name counts as existing too; checkReadable then reports that it is
        // not a folder.
        if (QFileInfo::exists(QDir::cleanPath(own))) {
            folder.path = own;
            folder.given = true;
        } else {
            folder.path = sample;
        }
    }
    // Compared by place, not by branch: a variable that names the sample folder, or a link to it,
    // sets isSample while given stays true.
    folder.isSample = sameFolderKey(folder.path) == sameFolderKey(sample);
    return folder;
}

void OutlookDataFolder::checkReadable() const
{
    if (!given)
        return;
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.exists())
        throw Error(QStringLiteral("The Outlook data folder %1 does not exist").arg(path));
    if (!info.isDir())
        throw Error(QStringLiteral("The Outlook data folder %1 is not a folder").arg(path));
    if (!info.isReadable() || !info.isExecutable())
        throw Error(QStringLiteral("The Outlook data folder %1 cannot be read").arg(path));
}
