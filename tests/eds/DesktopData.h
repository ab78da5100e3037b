#pragma once

#include <QByteArray>
#include <QString>

// The data of the desktop calendars' tests and benchmark in the service's own
// folders: the calendar "Team calendar" (UID team-calendar) as the local
// backend keeps it, the address book "Colleagues" (UID colleagues), whose
// cards only the service can write.
namespace desktopdata {

inline const QString kCalendarUid = QStringLiteral("team-calendar");
inline const QString kAddressBookUid = QStringLiteral("colleagues");

// Before the services start: the two key files and the calendar's file.
bool writeSources(const QString& home, const QByteArray& calendar);

// Through the running service: adds every card of a vCard text to the
// address book. Empty, or what went wrong.
QString addCards(const QString& addressBookUid, const QByteArray& cards);

} // namespace desktopdata
