/*
 * Finds a runtime folder that belongs to the user alone and puts it in the environment, where Qt
 * and child processes read it. Both candidates must pass isOwnFolder().
 */
#include "base/fs/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder, not a link, owned by us and open to nobody else; a folder of ours
// with looser rights is closed, as Qt would.
bool isOwnFolder(const QByteArray& path)
{
    struct stat st { };
    // lstat looks at the name itself, so a link to a folder fails the S_ISDIR test.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0777) == 0700)
        return true;
    return ::chmod(path.constData(), 0700) == 0;
}

QString userName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()))
        return QFile::decodeName(entry->pw_name);
    // A user id without a passwd entry still gets a distinct name.
    return QString::number(::geteuid());
}

} // namespace

QString chooseRuntimeFolder(const QString& sessionRoot, const QString& tempFolder)
{
    QString session = sessionRoot + QLatin1Char('/') + QString::number(::geteuid());
    if (isOwnFolder(QFile::encodeName(session)))
        return session;
    const QString fallback = tempFolder + QStringLiteral("/runtime-") + userName();
    const QByteArray path = QFile::encodeName(fallback);
    // An existing entry is no failure yet: in a shared temp folder another account may have made
    // it, which isOwnFolder() then finds out.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return isOwnFolder(path) ? fallback : QString();
}

void ensureRuntimeFolder()
{
    // A variable set to an empty text counts as unset.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = chooseRuntimeFolder(QStringLiteral("/run/user"), QDir::tempPath());
    if (!folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}
