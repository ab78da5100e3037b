/*
 * Chooses where files are written by one test, whether the marker lies in the program folder: if
 * so, paths grow from programDir, otherwise from the XDG folders or the home folder. The functions
 * only build names; making the folders is left to the caller.
 */
#include "base/fs/AppLocations.h"

#include "base/fs/XdgFolders.h"

#include <QDir>
#include <QFileInfo>

QString portableMarkerName()
{
    return QStringLiteral(".portable");
}

InstallMode installModeOf(const QString& programDir)
{
    // The names are joined without a separator, so programDir must bring its own "/": "/opt/app/"
    // is tested as "/opt/app/.portable".
    return QFileInfo::exists(programDir + portableMarkerName()) ? InstallMode::Portable : InstallMode::Installed;
}

QString settingsFolder(const QString& programDir)
{
    if (installModeOf(programDir) == InstallMode::Portable)
        return programDir + QStringLiteral("registry/");
    return xdgConfigHome() + QStringLiteral("/vellora/");
}

QString oldLocalMachineHivePath(const QString& programDir)
{
    // Does not depend on the mode.
    return programDir + QStringLiteral("registry/HKLM.reg");
}

QString logFilePath(const QString& programDir)
{
    if (installModeOf(programDir) == InstallMode::Portable)
        return programDir + QStringLiteral("Log.txt");
    return userLogPath();
}

QString userLogPath()
{
    return xdgStateHome() + QStringLiteral("/vellora/Log.txt");
}

QString stagingRoot(const QString& programDir)
{
    if (installModeOf(programDir) == InstallMode::Portable)
        return programDir;
    return xdgCacheHome() + QStringLiteral("/vellora/staging/");
}

QString relativeServerRootBase(const QString& programDir)
{
    if (installModeOf(programDir) == InstallMode::Portable)
        return programDir;
    return QDir::homePath() + QLatin1Char('/');
}
