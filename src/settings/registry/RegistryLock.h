#pragma once

#include <QString>

// The advisory lock beside a hive file (flock on "<hive>.lock"), held for one
// load or one read-modify-write, so that the window, the headless publisher and
// other users' windows never interleave their saves. Released when destroyed.
class RegistryLock {
public:
    // Waits for the lock. With create, a missing lock file is made (mode 0600;
    // a lock file that can only be read still locks). held() tells whether the
    // lock was had: a lock file that neither exists nor can be made gives none.
    RegistryLock(const QString& lockPath, bool create);
    ~RegistryLock();
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    bool held() const { return m_fd >= 0; }
    // Why the lock could not be had, for error texts.
    const QString& failure() const { return m_failure; }

private:
    int m_fd = -1;
    QString m_failure;
};
