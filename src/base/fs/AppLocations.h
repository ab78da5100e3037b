#pragma once

#include <QString>

// Where the program keeps what it writes. A program folder that holds the
// portable marker (a build folder: the build writes the marker, no package
// holds it) is portable and keeps everything beside the executable, as it
// always did. Any other program folder is installed: it belongs to the package
// and may not be written, so the writable files live in the user's own XDG
// folders. Every path is looked up anew on each call (tests change the
// environment); program folders end in "/".

enum class InstallMode { Portable, Installed };

// ".portable"
QString portableMarkerName();
InstallMode installModeOf(const QString& programDir);

// The folder of the settings hive, its lock and the machine key, ending in "/":
// programDir + "registry/" when portable, else $XDG_CONFIG_HOME/vellora/.
QString settingsFolder(const QString& programDir);
// Where a version without the installed mode kept the settings hive:
// programDir + "registry/HKLM.reg". Read once when installed (SettingsFolderSetup).
QString oldLocalMachineHivePath(const QString& programDir);

// The diagnostic log: programDir + "Log.txt" when portable, else
// userLogPath() itself.
QString logFilePath(const QString& programDir);
// Where the log goes when its file cannot be written: the user's own
// $XDG_STATE_HOME/vellora/Log.txt, never a shared folder.
QString userLogPath();

// The folder that holds a staging folder per initials, and their locks,
// ending in "/": programDir when portable, else $XDG_CACHE_HOME/vellora/staging/.
QString stagingRoot(const QString& programDir);

// Where a relative file-server root lies, ending in "/": programDir when
// portable, else the home folder (the program folder cannot be written).
QString relativeServerRootBase(const QString& programDir);
