#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Keeps two passes, of this process or of another (the window and the
// headless publisher), from emptying and filling one staging folder at once.
// The lock is a file beside the staging folder; a lock left by a process that
// died is taken over.
class StagingLock {
public:
    // The lock file of a staging folder ("…/ab/" gives "…/ab.lock").
    static QString lockPathFor(const QString& stagingFolder);

    explicit StagingLock(const QString& stagingFolder);
    ~StagingLock();
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

    // Waits up to the given milliseconds (0: one try). False when another
    // pass holds it still. Throws WriteError, naming the path and the system's
    // reason, when the staging root or the lock file cannot be made.
    bool acquire(int waitMilliseconds);
    bool held() const { return m_held; }
    // The reason acquire failed, for a message.
    QString refusalText() const;

private:
    QString m_stagingFolder;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
