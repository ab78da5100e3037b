#include "settings/SettingsFolderSetup.h"

#include "base/Error.h"
#include "base/fs/AppLocations.h"
#include "base/fs/Folders.h"
#include "settings/DataProtection.h"
#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryLocations.h"

#include <QFileInfo>

bool takeOverHive(const QString& oldHivePath, const QString& newHivePath)
{
    if (QFileInfo::exists(newHivePath) || !QFileInfo::exists(oldHivePath))
        return false;
    const RegistryTree old = RegistryHive(localMachineRootName(), oldHivePath).read();
    if (old.isEmpty())
        return false;
    // The key first: a hive whose sealed password cannot be unsealed is never left behind.
    DataProtection(DataProtection::keyFileBeside(newHivePath)).copyKeyFrom(DataProtection::keyFileBeside(oldHivePath));
    bool copied = false;
    RegistryHive(localMachineRootName(), newHivePath).update([&](RegistryTree& tree) {
        // Under the new hive's lock: a second program starting at the same moment copies nothing.
        if (tree.isEmpty()) {
            tree = old;
            copied = true;
        }
    });
    return copied;
}

QString prepareSettingsFolder(const QString& programDir)
{
    if (!qEnvironmentVariableIsEmpty("VELLORA_HKLM"))
        return {};
    try {
        makePrivateFolder(settingsFolder(programDir));
        if (installModeOf(programDir) != InstallMode::Installed)
            return {};
        const QString oldHive = oldLocalMachineHivePath(programDir);
        const QString newHive = localMachineHivePath(programDir);
        if (takeOverHive(oldHive, newHive))
            return QStringLiteral("Settings taken over from ") + oldHive + QStringLiteral(" into ") + newHive;
    } catch (const std::exception& e) {
        return QStringLiteral("Settings folder not ready: ") + errorText(e);
    }
    return {};
}
