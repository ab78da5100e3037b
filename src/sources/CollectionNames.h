#pragma once

#include <QHash>
#include <QString>

// The names a CalDAV server gave its calendars and address books, by their
// address (href), as "Find calendars" found them. The profile stores only the
// address of the one chosen; these are kept beside the profile's downloads so
// that after a restart it is shown by its name again.

// Empty when the file is missing or not one of these.
QHash<QString, QString> readCollectionNames(const QString& file);
// Written whole, owner-only, in an owner-only folder; a failure is silent (the
// address is shown instead).
void writeCollectionNames(const QString& file, const QHash<QString, QString>& names);
