/*
 * Fills a setup from the running process; the QCoreApplication must already exist.
 */
#include "app/MainFormSetup.h"

#include "platform/RegistryLocations.h"

#include <QCoreApplication>

MainFormSetup MainFormSetup::fromProcess()
{
    MainFormSetup setup;
    setup.programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // Without the leading ::, the name would find the member, not the function.
    setup.localMachineHivePath = ::localMachineHivePath(setup.programDir);
    setup.currentUserHivePath = ::currentUserHivePath();
    setup.arguments = QCoreApplication::arguments().mid(1);
    setup.windowProgram = QCoreApplication::applicationFilePath();
    return setup;
}
