#pragma once

#include "settings/ProfileValue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class RegistryHive;

// The settings as named profiles in the machine-wide hive: below ProfileRootKey
// the name saved last ("LastProfile"), the names of all profiles in the order
// they were first saved ("Profiles") and one key "Profile\" + name for each.
// Nothing is kept in memory: every load and save opens the hive anew.

extern const QString ProfileRootKey; // "Software\Brambleton\Vellora\"

// How the profiles are read. As the window reads them, a key is opened for
// full access, so a hive this user may not write reads as one without
// profiles; ReadOnly reads it all the same (a pass that stores nothing).
enum class ProfileAccess { FullAccess, ReadOnly };

// "Profiles" as stored; empty when absent, of the wrong kind or unreadable.
QStringList readProfileNames(const RegistryHive& localMachine, ProfileAccess access = ProfileAccess::FullAccess);

// "LastProfile" ("" when absent); nothing when it cannot be read.
std::optional<QString> readLastProfile(
    const RegistryHive& localMachine, ProfileAccess access = ProfileAccess::FullAccess);

// Where a loaded profile goes: the initials (the stored name after the name
// rule), then the values read, in the order asked.
struct ProfileLoadTarget {
    std::function<void(const QString& initials)> setInitials;
    std::function<void(const std::vector<ProfileValue>& values)> applyValues;
};

// Loads a stored profile, reading the values asked for (see
// readProfileValues); an empty name offers the profile selection dialog first.
// Failures are silent: what was handed over up to there stays.
void loadProfile(const RegistryHive& localMachine, const QString& name, const std::vector<ProfileValueToRead>& toRead,
    const ProfileLoadTarget& target, ProfileAccess access = ProfileAccess::FullAccess);

// Stores the values, in the order given, as the profile named by the initials
// (after the name rule) and records it as the last one. Throws Error("Failed to
// create key %s") when the root key or the profile's key can be neither opened
// nor created, and a WriteError, naming the hive and the system's reason, when
// the hive cannot be written (also after the first line); every other failure
// is silent. Values of the names in `removed` are taken out of the stored profile.
void saveProfile(const RegistryHive& localMachine, const QString& initialsText, const std::vector<ProfileValue>& values,
    const QStringList& removed = {});
