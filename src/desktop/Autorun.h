#pragma once

#include <QByteArray>
#include <QString>

// Start at log-on: the desktop's autostart entry, one per user, named after the
// value name the program has always used for it.
inline constexpr const char* kAutorunValueName = "VelloraOutlook";

// $XDG_CONFIG_HOME/autostart/VelloraOutlook.desktop.
QString autorunEntryPath();

// The entry that starts the executable hidden: its full path in double quotes,
// then " /Minimize".
QByteArray autorunEntryText(const QString& executablePath);

// What `AutorunClick` does: writes the entry (replacing an earlier one) or
// deletes it. Throws Error("Failed to set data for 'VelloraOutlook'") when the
// entry cannot be written; deleting a missing entry, or failing to delete, is
// silent.
void setAutorun(bool enabled, const QString& executablePath);

// True when the entry exists and starts this executable exactly as
// setAutorun(true, executablePath) writes it.
bool isAutorunEnabled(const QString& executablePath);
