/*
 * Picks the file behind each of the two registry roots: an environment variable wins when it is
 * set and not empty, otherwise a default path is built, and the hive is constructed from the root
 * name and that path.
 */
#include "platform/RegistryLocations.h"

#include <QDir>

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
    const QString chosen = qEnvironmentVariable("VELLORA_HKLM");
    if (!chosen.isEmpty())
        return chosen;
    // Nothing is put between the two, so programDir has to end in a slash: "/opt/app/" gives
    // "/opt/app/registry/HKLM.reg".
    return programDir + QStringLiteral("registry/HKLM.reg");
}

QString currentUserHivePath()
{
    const QString chosen = qEnvironmentVariable("VELLORA_HKCU");
    if (!chosen.isEmpty())
        return chosen;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/vellora/HKCU.reg");
}

RegistryHive localMachineHive(const QString& programDir)
{
    return RegistryHive(localMachineRootName(), localMachineHivePath(programDir));
}

RegistryHive currentUserHive()
{
    return RegistryHive(currentUserRootName(), currentUserHivePath());
}
