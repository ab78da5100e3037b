/*
 * Redirects the home and XDG folders of the process into a temporary folder for as long as an
 * object lives, and offers small helpers to write, read and list files there. The environment
 * belongs to the whole process, so objects whose lifetimes overlap must end in reverse order of
 * creation to restore it correctly.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

// A home folder of its own for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME
// and XDG_CACHE_HOME point into a temporary folder and are restored afterwards.
class TempHome {
public:
    TempHome()
    {
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            m_saved.push_back({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        // Only the home folder is created. The other three are just paths until a test or the code
        // under test makes them.
        QDir(m_dir.path()).mkpath("home");
        qputenv("HOME", QFile::encodeName(home()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
    }
    ~TempHome()
    {
        // This runs before the members are destroyed, so the variables no longer point into the
        // temporary folder when it is deleted.
        for (const auto& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString home() const { return m_dir.filePath("home"); }
    QString configHome() const { return m_dir.filePath("config"); }
    QString dataHome() const { return m_dir.filePath("data"); }
    QString cacheHome() const { return m_dir.filePath("cache"); }

private:
    struct Saved {
        const char* name;
        // Kept apart from the value because a variable that is set but empty must not come back as
        // unset, or the reverse.
        bool wasSet;
        QByteArray value;
    };
    QTemporaryDir m_dir;
    std::vector<Saved> m_saved;
};

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // The marker tells a file that cannot be opened from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// False also when only part of the data was written. The parent folder must already exist.
inline bool writeBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Every file below a folder, relative to it, sorted.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        for (const QString& f : filesBelow(dir.filePath(sub)))
            files << sub + '/' + f;
    files << dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The folder's own files were added after those of its subfolders, so the whole list is sorted
    // once more by relative path. Empty folders leave no entry.
    files.sort();
    return files;
}
