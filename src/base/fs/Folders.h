#pragma once

#include <QString>

#include <sys/types.h>

// Folders the program makes for its own files.

// Creates the folder and whichever of its parents are missing, each new one
// with the given mode (narrowed further by the umask). Throws WriteError naming
// the first folder that could not be made and the system's reason.
void makeFolders(const QString& path, mode_t mode);

// The same with mode 0700, and an existing folder of this user's narrowed to
// 0700: the folder holds what no other account may read.
void makePrivateFolder(const QString& path);

// "<what> <path>: <the system's reason for errno>", for WriteError texts.
QString systemReason(const QString& what, const QString& path, int error);
