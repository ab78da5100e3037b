#pragma once

#include <QString>

// Evolution Data Server as its own tests run it: a D-Bus session bus of the
// program's own, with HOME and the XDG folders in a scratch folder, the
// services started by D-Bus activation and ended with the bus.
namespace privatebus {

// The status of a run that could not start the service, which CTest counts as
// skipped (the test's SKIP_RETURN_CODE).
inline constexpr int kSkipped = 77;

// Outside the bus: makes the scratch folder, lets `seed` write into it (the
// services read what lies there when they start), runs this program again
// under dbus-run-session with the same arguments, removes the folder and
// returns the exit status; kSkipped, with the package to install, where
// dbus-run-session is missing. Inside the bus (the program run again): returns -1
// at once, and the program goes on with its work.
int runInside(int argc, char** argv, void (*seed)(const QString& home));

// The scratch home folder, inside the bus.
QString home();

// Where the services keep their sources and local calendars, below `home`.
QString sourcesFolder(const QString& home);
QString calendarFolder(const QString& home, const QString& uid);

// Writes the key file of a local calendar or address book of that name.
bool addLocalSource(const QString& home, const QString& uid, const QString& displayName, bool addressBook);

} // namespace privatebus
