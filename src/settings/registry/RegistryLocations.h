#pragma once

#include "settings/registry/RegistryHive.h"

#include <QString>

// Where the two hives live. HKEY_LOCAL_MACHINE holds the profiles, in the
// settings folder of AppLocations; HKEY_CURRENT_USER is the user's own.
// VELLORA_HKLM and VELLORA_HKCU name other files, in either mode.

QString localMachineRootName(); // "HKEY_LOCAL_MACHINE"
QString currentUserRootName(); // "HKEY_CURRENT_USER"

// VELLORA_HKLM, else settingsFolder(programDir) + "HKLM.reg" (programDir ends in "/").
QString localMachineHivePath(const QString& programDir);
// VELLORA_HKCU, else $XDG_CONFIG_HOME (or ~/.config) + "/vellora/HKCU.reg".
QString currentUserHivePath();

RegistryHive localMachineHive(const QString& programDir);
RegistryHive currentUserHive();
