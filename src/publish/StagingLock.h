#pragma once

#include <QString>
#include <functional>

// Keeps two passes, of this process or of another (the window and the
// headless publisher), from emptying and filling one staging folder at once.
// The lock is an advisory lock (flock) on a file beside the staging folder:
// the system drops it when its holder ends, however it ends, so a lock file
// left by a killed pass (empty, half written, naming a process that is gone
// or a stranger's) is simply taken over. The file names the holder's process
// for the refusal text and is removed when the lock is given up.
class StagingLock {
public:
    // The lock file of a staging folder ("…/ab/" gives "…/ab.lock").
    static QString lockPathFor(const QString& stagingFolder);

    explicit StagingLock(const QString& stagingFolder);
    ~StagingLock();
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

    // Waits up to the given milliseconds (0: one try), less when giveUp turns
    // true meanwhile. False when another pass holds it still. Throws
    // WriteError, naming the path and the system's reason, when the folder of
    // the lock or the lock file cannot be made.
    bool acquire(int waitMilliseconds, const std::function<bool()>& giveUp = {});
    bool held() const { return m_fd >= 0; }
    // The reason acquire failed, for a message.
    QString refusalText() const;

private:
    enum class Attempt { Held, Busy, Failed };
    Attempt tryOnce();

    QString m_stagingFolder;
    QString m_lockPath;
    int m_fd = -1;
    bool m_busy = false;
    int m_failure = 0; // errno of the last attempt that failed
};
