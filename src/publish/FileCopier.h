#pragma once

#include "base/fs/FolderHandle.h"

#include <QString>
#include <QStringList>

// Copies or deletes the files chosen by a mask (a folder followed by a pattern
// with "*" and "?"; "*.*" is every name) and asks the user, file by file, what
// to do when one fails. Each use runs one job on its own object.
class FileCopier {
public:
    // Copies every matching entry that is not a folder into destFolder, which
    // is created first with its parents. Throws Error when the user cancels,
    // and, unless links says Followed (a folder the user chose by that name),
    // before copying anything when destFolder's own name is a symbolic link.
    // The files are made and replaced inside the folder as it was opened, and
    // a link at a file's name is replaced, never written through.
    void copyFiles(
        const QString& sourceMask, const QString& destFolder, FolderHandle::Links links = FolderHandle::Links::Refused);
    // Deletes every matching entry that is not a folder (a link is removed
    // itself). Abort in the dialog ends the deletion quietly; nothing reaches
    // the caller. A folder whose own name is a symbolic link is not emptied:
    // that throws Error naming it.
    void deleteFiles(const QString& mask);

    // The folder part of a mask ("" when it has none) and its pattern.
    static QString maskFolder(const QString& mask);
    static QString maskPattern(const QString& mask);
    // Whether a file name matches a pattern, ignoring letter case as the
    // masks always have.
    static bool matchesPattern(const QString& name, const QString& pattern);
    // The entries of folder matching pattern that are not folders, in the
    // order the file system lists them; hidden and read-only files included.
    static QStringList matchingFiles(const QString& folder, const QString& pattern);

private:
    static QStringList matchingFiles(int folderFd, const QString& pattern);

    enum class Outcome { Copied, Failed };
    // Copies the bytes of one file into a new file that replaces dest, which
    // receives the source's modification time and then its permission bits.
    // A failure of the bytes returns Failed with the reason in errorText;
    // any other failure throws.
    Outcome copyBytes(
        const QString& source, const FolderHandle& destFolder, const QString& destName, QString& errorText);

    bool m_stop = false;
};

// The copier as the rest of the program calls it; label is the job's progress
// label, which nothing displays.
void CopyFilesByMask(const QString& sourceMask, const QString& destFolder, const QString& label,
    FolderHandle::Links destLinks = FolderHandle::Links::Refused);
void DeleteFilesByMask(const QString& mask);
