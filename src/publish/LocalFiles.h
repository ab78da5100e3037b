#pragma once

#include <QString>
#include <QStringList>

// The regular files of a local folder whose names match a FileMask, hidden
// ones left out, sorted by name without regard to case. Throws Error("Folder
// not found: ...") when the folder does not exist.
QStringList listLocalFiles(const QString& folder, const QString& mask);
