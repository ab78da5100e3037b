#include "publish/LocalStaging.h"

#include "base/BrowserLauncher.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/fs/Folders.h"
#include "publish/FileCopier.h"
#include "publish/PassStep.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCopying = QStringLiteral("Copying files...");

QString inFolder(const QString& folder, const QString& path)
{
    return QDir::isRelativePath(path) ? folder + path : path;
}

} // namespace

void stageImages(const QString& programDir, const QString& stagingFolder)
{
    makeFolders(stagingFolder, 0755);
    CopyFilesByMask(programDir + QStringLiteral("*.gif"), stagingFolder, kCopying);
}

void stageModernPageFiles(const QString& programDir, const QString& stagingFolder)
{
    CopyFilesByMask(programDir + QStringLiteral("vellora.css"), stagingFolder, kCopying);
    CopyFilesByMask(programDir + QStringLiteral("vellora.js"), stagingFolder, kCopying);
}

void copyToFileServer(const FileServerCopy& copy)
{
    // A relative root lies in the program folder, or where an installed one
    // says. It is resolved here rather than by changing the process's current
    // folder, which other parts of the program (and the processes it starts) share.
    const QString base = copy.relativeBase.isEmpty() ? copy.programDir : copy.relativeBase;
    const QString root = inFolder(base, copy.serverRoot);
    const QString userFolder = inFolder(base, copy.userFolder);
    DeleteFilesByMask(userFolder + QStringLiteral("*.*"));
    if (!QFileInfo(copy.programDir).isDir())
        throw Error(QStringLiteral("Folder not found: ") + copy.programDir);
    // Not checked: a folder that cannot be made fails the copies file by file.
    // Readable by all, as the pages in it are, but writable by its owner alone.
    try {
        makeFolders(userFolder, 0755);
    } catch (const WriteError&) {
    }
    try {
        markStep(PassStep::FileServerCopies);
        CopyFilesByMask(copy.stagingFolder + QStringLiteral("*.*"), userFolder, kCopying);
        // The root is the user's own choice, a link there included; the user
        // folder below it is not, as anyone who can write the root may plant one.
        CopyFilesByMask(copy.programDir + QStringLiteral("zun/*.*"), root, kCopying, FolderHandle::Links::Followed);
        CopyFilesByMask(copy.programDir + QStringLiteral("zunlocal/*.*"), userFolder, kCopying);
        markStep(PassStep::FileServerCopied);
    } catch (...) {
        if (copy.uploadPreview)
            GoToWeb(localFileUrl(root + QStringLiteral("index.htm")));
        throw;
    }
    if (copy.uploadPreview)
        GoToWeb(localFileUrl(root + QStringLiteral("index.htm")));
}
