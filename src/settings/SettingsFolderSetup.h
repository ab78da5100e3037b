#pragma once

#include <QString>

// Runs once at start, before the profiles are first read, unless VELLORA_HKLM
// names the hive. The settings folder of AppLocations is made (or narrowed) to
// its owner only. When installed and the profiles hive does not exist yet, the
// hive that a version without the installed mode kept in the program folder
// (registry/HKLM.reg) is taken over: its machine key is copied beside the new
// hive, then its keys and values into the new hive. The old files stay as they
// are, and from then on only the new hive is read, so the old one is read once.
//
// Returns a line for the log saying what was taken over; empty when nothing
// was. Never throws: a folder that cannot be written is reported when the
// settings are saved.
QString prepareSettingsFolder(const QString& programDir);

// The take-over itself, from one hive file to another: false when the new hive
// exists already (or another process filled it meanwhile), the old one does
// not, or the copy failed. Throws WriteError when the new place cannot be written.
bool takeOverHive(const QString& oldHivePath, const QString& newHivePath);
