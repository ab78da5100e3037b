/*
 * Loads a registry tree from one file and saves it back whole. An update holds the lock from the
 * load through the change to the final rename, so two updates cannot overwrite each other's work.
 * Saving goes through a temporary file that replaces the old one, which lets a reader see either
 * the old or the new version. A file that does not parse is moved aside and treated as an empty
 * hive.
 */
#include "platform/RegistryHive.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/RegistryFileFormat.h"
#include "platform/RegistryLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool canWrite(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString nearestExistingFolder(const QString& folder)
{
    QDir dir(folder);
    while (!dir.exists() && !dir.isRoot()) {
        if (!dir.cdUp())
            break;
    }
    return dir.absolutePath();
}

// The rename is only durable once the folder itself reached the disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name already taken within the same second gets -2, then -3, so an earlier damaged copy is
// kept.
QString brokenName(const QString& filePath)
{
    const QString base = filePath + QStringLiteral(".broken-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

} // namespace

RegistryHive::RegistryHive(const QString& rootName, const QString& filePath)
    : m_rootName(rootName)
    , m_filePath(filePath)
{
}

// The caller takes the lock. A file that cannot be opened raises Error and is not treated as
// damaged, so it stays in place.
RegistryTree RegistryHive::loadLocked(bool forWriting) const
{
    QFile file(m_filePath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Cannot read registry file ") + m_filePath + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        return parseRegistryFile(bytes, m_rootName);
    } catch (const Error& e) {
        const QString aside = brokenName(m_filePath);
        // Once the file is out of the way, the next save writes a new one without destroying the
        // damaged content.
        if (QFile::rename(m_filePath, aside)) {
            LogMessage(QStringLiteral("Registry file ") + m_filePath + QStringLiteral(" is damaged (") + e.message()
                    + QStringLiteral("); kept as ") + aside + QStringLiteral(", starting with an empty hive"),
                LogError);
            return {};
        }
        LogMessage(QStringLiteral("Registry file ") + m_filePath + QStringLiteral(" is damaged (") + e.message()
                + QStringLiteral(") and cannot be moved aside; reading it as empty"),
            LogError);
        // A reader can go on with an empty tree, but a writer would replace the damaged file with
        // it and lose its content for good.
        if (forWriting)
            throw Error(QStringLiteral("Registry file ") + m_filePath
                + QStringLiteral(" is damaged and cannot be moved aside; it is left as it is"));
        return {};
    }
}

RegistryTree RegistryHive::read() const
{
    if (!QFileInfo::exists(m_filePath))
        return {};
    // A reader without the right to make the lock file reads unlocked: saves
    // replace the file by a rename, so it still sees one whole version.
    RegistryLock lock(lockPath(), true);
    return loadLocked(false);
}

void RegistryHive::update(const std::function<void(RegistryTree&)>& change)
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot create folder ") + folder);
    // Tested after the folder has been made, so that a first save finds it there.
    if (!isWritable())
        throw Error(QStringLiteral("Registry file ") + m_filePath + QStringLiteral(" is not writable"));
    RegistryLock lock(lockPath(), true);
    if (!lock.held())
        throw Error(QStringLiteral("Cannot lock registry file ") + m_filePath + QStringLiteral(": ") + lock.failure());

    // Loaded under the lock, so the change works on the latest saved state. If the change throws,
    // nothing has been written yet.
    RegistryTree tree = loadLocked(true);
    change(tree);

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Cannot write registry file ") + m_filePath + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = formatRegistryFile(tree, m_rootName);
    // The new text must be on disk before the rename makes it the hive.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    // Without a successful commit the old file stays as it was.
    if (!written || !file.commit())
        throw Error(
            QStringLiteral("Cannot write registry file ") + m_filePath + QStringLiteral(": ") + file.errorString());
    syncFolder(folder);
}

bool RegistryHive::isWritable() const
{
    const QFileInfo info(m_filePath);
    // A rename needs rights on the folder only, so without this test a write-protected file would
    // be replaced all the same.
    if (info.exists() && !canWrite(m_filePath))
        return false;
    // The temporary file is created beside the hive, so the folder must be writable as well.
    return canWrite(nearestExistingFolder(info.absolutePath()));
}
