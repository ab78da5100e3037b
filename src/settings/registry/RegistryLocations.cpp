#include "settings/registry/RegistryLocations.h"

#include "base/fs/AppLocations.h"
#include "base/fs/XdgFolders.h"

QString localMachineRootName()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString currentUserRootName()
{
    return QStringLiteral("HKEY_CURRENT_USER");
}

QString localMachineHivePath(const QString& programDir)
{
    QString chosen = qEnvironmentVariable("VELLORA_HKLM");
    if (!chosen.isEmpty())
        return chosen;
    return settingsFolder(programDir) + QStringLiteral("HKLM.reg");
}

QString currentUserHivePath()
{
    QString chosen = qEnvironmentVariable("VELLORA_HKCU");
    if (!chosen.isEmpty())
        return chosen;
    return xdgConfigHome() + QStringLiteral("/vellora/HKCU.reg");
}

RegistryHive localMachineHive(const QString& programDir)
{
    return RegistryHive(localMachineRootName(), localMachineHivePath(programDir));
}

RegistryHive currentUserHive()
{
    return RegistryHive(currentUserRootName(), currentUserHivePath());
}
