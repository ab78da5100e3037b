#pragma once

#include <QString>

// Makes launchers named name + ".desktop" that start target with arguments (a
// command-line text, split as a command line is) in workingFolder, or in the
// folder of target when that is empty: one in the user's desktop folder when
// onDesktop, one in the programs menu's folder (+ "/" + subFolder) when
// inProgramsMenu. This desktop has no separate start menu, so inStartMenu makes
// nothing. An earlier launcher of the same name is replaced; a location whose
// folder is unknown is skipped; failures are silent and the other location is
// still tried.
void CreateShellShortcut(const QString& name, const QString& target, const QString& arguments, bool onDesktop,
    bool inProgramsMenu, bool inStartMenu, const QString& subFolder, const QString& workingFolder);
