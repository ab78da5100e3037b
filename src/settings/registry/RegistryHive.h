#pragma once

#include "settings/registry/RegistryTree.h"

#include <QString>
#include <functional>

class FolderHandle;

// One hive (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER) kept in one registry-export
// text file. Nothing is cached: every read loads the file anew and every change
// is a read-modify-write under the lock beside the file, saved through a
// temporary file in the same folder that is flushed to disk and renamed over the
// old one. Two programs saving at once therefore lose nothing, and a crash in
// the middle of a save leaves the old file whole; the temporary file such a
// crash leaves is removed by the next save. A change that changes nothing
// writes nothing. A link at the file's name is replaced by the saved file,
// never written through.
//
// A file that cannot be parsed is never overwritten: it is renamed to
// "<name>.broken-<yyyyMMdd-HHmmss>", the log says so, and the hive starts empty.
class RegistryHive {
public:
    RegistryHive(const QString& rootName, const QString& filePath);

    const QString& rootName() const { return m_rootName; }
    const QString& filePath() const { return m_filePath; }
    QString lockPath() const { return m_filePath + QStringLiteral(".lock"); }

    // The hive as the file holds it now; a missing file is an empty hive. Throws
    // Error when the file exists but cannot be read.
    RegistryTree read() const;

    // Applies one change to the hive as it is on disk now and saves it. Throws
    // Error when the hive cannot be written (the file then stays as it was);
    // an exception thrown by the change itself leaves the file untouched too.
    void update(const std::function<void(RegistryTree&)>& change);

    // Whether a change could be saved: the folder (or the nearest one that
    // exists) and the file, when present, are writable for this user.
    bool isWritable() const;

private:
    RegistryTree loadLocked(bool forWriting) const;
    // Where a save writes before its rename: "<name>.saving-" and six letters.
    static QString temporaryPrefix(const QString& fileName);
    static void removeTemporaries(const FolderHandle& dir, const QString& fileName);
    void saveReplacing(const FolderHandle& dir, const QString& fileName, const QByteArray& bytes) const;

    QString m_rootName;
    QString m_filePath;
};
