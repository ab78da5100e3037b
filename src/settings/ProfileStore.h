#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class RegistryHive;
class TZUNMainForm;

// The settings as named profiles in the machine-wide hive: below ProfileRootKey
// the name saved last ("LastProfile"), the names of all profiles in the order
// they were first saved ("Profiles") and one key "Profile\" + name for each.
// Nothing is kept in memory: every load and save opens the hive anew.

extern const QString ProfileRootKey; // "Software\Brambleton\Vellora\"

// "Profiles" as stored; empty when absent, of the wrong kind or unreadable.
QStringList readProfileNames(const RegistryHive& localMachine);

// "LastProfile" ("" when absent); nothing when it cannot be read.
std::optional<QString> readLastProfile(const RegistryHive& localMachine);

// Copies a stored profile into the window's controls; an empty name offers the
// profile selection dialog first. FLoadingProfile is set for the whole load.
// Failures are silent: the controls keep what was loaded up to there.
void loadProfile(TZUNMainForm& form, const RegistryHive& localMachine, const QString& name);

// Copies the controls into the profile named by the initials and records it as
// the last one. Throws Error("Failed to create key %s") when the root key or the
// profile's key can be neither opened nor created; a WriteError, naming the
// hive and the system's reason, when the hive cannot be written; every other
// failure is silent.
void saveProfile(const TZUNMainForm& form, const RegistryHive& localMachine);
