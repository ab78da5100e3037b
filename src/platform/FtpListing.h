#pragma once

#include <QByteArray>
#include <QList>

// Reading the listings servers send.

// The names of a name listing (NLST, or an SFTP listing of names only): one
// a line, without a folder part some servers add, "." and ".." left out.
QList<QByteArray> listedNames(const QByteArray& listing);

// The names of the folders in a long listing (LIST, or an SFTP listing),
// Unix style ("drwxr-xr-x 2 u g 4096 Dec 22 07:00 name") or DOS style
// ("12-22-26 07:00AM <DIR> name"); "." and ".." left out. Lines of another
// form name no folder.
QList<QByteArray> listedFolders(const QByteArray& listing);
