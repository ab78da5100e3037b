#include "settings/MainFormSetup.h"

#include "base/Log.h"
#include "base/fs/AppLocations.h"
#include "base/fs/Folders.h"
#include "settings/SettingsFolderSetup.h"
#include "settings/registry/RegistryLocations.h"

#include <QCoreApplication>

MainFormSetup MainFormSetup::fromProcess()
{
    MainFormSetup setup;
    setup.programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString takenOver = prepareSettingsFolder(setup.programDir);
    if (!takenOver.isEmpty())
        LogMessage(takenOver, LogInfo);
    setup.localMachineHivePath = ::localMachineHivePath(setup.programDir);
    setup.stagingRoot = ::stagingRoot(setup.programDir);
    setup.relativeServerRootBase = ::relativeServerRootBase(setup.programDir);
    if (installModeOf(setup.programDir) == InstallMode::Installed) {
        try {
            makePrivateFolder(setup.stagingRoot);
        } catch (const std::exception&) {
            // Said by the pass that needs it, with the folder and the reason.
        }
    }
    setup.currentUserHivePath = ::currentUserHivePath();
    setup.arguments = QCoreApplication::arguments().mid(1);
    setup.windowProgram = QCoreApplication::applicationFilePath();
    return setup;
}
