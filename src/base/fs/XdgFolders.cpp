/*
 * Works out the per-user folders, four from an environment variable with a fallback below the home
 * folder, the desktop by asking an outside program. That program makes xdgDesktopFolder() the slow
 * one: it can hold its caller for several seconds.
 */
#include "base/fs/XdgFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

QString baseFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value is passed over as if it were unset.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

// What xdg-user-dir prints, run directly (no shell); empty when it is missing or fails.
QString askXdgUserDir()
{
    QProcess process;
    // Keeps warnings on the error channel out of the path read below.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("xdg-user-dir"), { QStringLiteral("DESKTOP") });
    // Also false when the program could not be started.
    if (!process.waitForFinished(5000)) {
        process.kill();
        // Lets the killed process end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QString path = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Only line ends are cut, since a folder name may itself end in a space.
    while (path.endsWith(QLatin1Char('\n')))
        path.chop(1);
    return path;
}

} // namespace

QString xdgConfigHome()
{
    return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString xdgDataHome()
{
    return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString xdgStateHome()
{
    return baseFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString xdgCacheHome()
{
    return baseFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString xdgDesktopFolder()
{
    const QString home = QDir::homePath();
    QString folder = askXdgUserDir();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = home + QStringLiteral("/Desktop");
    // Cleaned on both sides of the comparison, so that "/home/u/" equals "/home/u".
    folder = QDir::cleanPath(folder);
    // A user directory pointing at the home folder is how it is switched off.
    if (folder == QDir::cleanPath(home) || !QFileInfo(folder).isDir())
        return {};
    return folder;
}
