#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reading the listings servers send.

// The names of a name listing (NLST, or an SFTP listing of names only): one
// a line, without a folder part some servers add, "." and ".." left out.
QList<QByteArray> listedNames(const QByteArray& listing);

// The names of the folders in a long listing (LIST, or an SFTP listing),
// Unix style ("drwxr-xr-x 2 u g 4096 Dec 22 07:00 name") or DOS style
// ("12-22-26 07:00AM <DIR> name"); "." and ".." left out. Lines of another
// form name no folder.
QList<QByteArray> listedFolders(const QByteArray& listing);

// The names of a name listing of `folder` (absolute, with a final "/"): as
// listedNames, but a folder part is taken off only where it is that folder
// (with or without its leading "/"), so that a listed path stays a path.
QList<QByteArray> listedNamesIn(const QByteArray& listing, const QByteArray& folder);

// A name that may be deleted from the folder it was listed in: valid UTF-8
// with no "/", "\", control character or NUL, and neither "." nor "..".
// Anything else names another place (on a server that takes "\" as a
// separator, too) or cannot be sent as it stands.
bool isPlainName(const QByteArray& name);

// A name as it may be written into a log line: control characters as "\xNN".
QString shownName(const QByteArray& name);

// The key under which two names are one on a server that ignores case or
// trims trailing blanks, as Windows servers do.
QString looseNameKey(const QString& name);
