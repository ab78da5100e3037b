#pragma once

#include <QString>
#include <QStringList>

// Where the main window finds its program folder and its two hives, and the
// command line it was started with. The real start takes them from the
// executable's folder and the environment; tests give a temporary folder.
struct MainFormSetup {
    QString programDir; // ends in "/"
    // Where the staging folders lie, ending in "/"; empty: programDir.
    QString stagingRoot;
    // Where a relative file-server root lies, ending in "/"; empty: programDir.
    QString relativeServerRootBase;
    QString localMachineHivePath;
    QString currentUserHivePath;
    QStringList arguments; // without the program's own name
    // The program the log-on entry and the shortcuts start: the window's own
    // executable, also when another program (the headless publisher) builds the
    // window. Empty: the running executable's file name in programDir.
    QString windowProgram;

    static MainFormSetup fromProcess();
};
