#pragma once

#include <QString>

// The local side of publishing: the images staged beside the pages, and the
// copy of the set to a folder on a file server.

// Copies the program folder's "*.gif" into the staging folder, creating it
// first. Cancel in the copier's dialog reaches the caller as an error.
void stageImages(const QString& programDir, const QString& stagingFolder);
// The modern pages' stylesheet and their optional script from the program folder.
void stageModernPageFiles(const QString& programDir, const QString& stagingFolder);

struct FileServerCopy {
    QString programDir; // ends in "/"
    QString relativeBase; // where a relative root lies, ending in "/"; empty: programDir
    QString stagingFolder; // ends in "/"
    QString serverRoot; // edIntranetServerRoot, ending in "/"
    QString userFolder; // the root followed by the initials, ending in "/"
    bool uploadPreview = false; // UploadPreview
};

// Empties the user's server folder, then copies the staging folder and the
// user templates into it and the shared templates into the root; a relative
// root lies in relativeBase. Sets StepMarker 8 and 9. With the preview
// asked for, the root's "index.htm" is opened afterwards, also when a copy
// ended with an error; the error then reaches the caller.
void copyToFileServer(const FileServerCopy& copy);
