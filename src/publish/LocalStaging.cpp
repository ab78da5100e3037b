#include "publish/LocalStaging.h"

#include "app/Log.h"
#include "platform/BrowserLauncher.h"
#include "platform/Error.h"
#include "publish/FileCopier.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCopying = QStringLiteral("Copying files...");

} // namespace

void stageImages(const QString& programDir, const QString& stagingFolder)
{
    QDir().mkpath(stagingFolder);
    CopyFilesByMask(programDir + QStringLiteral("*.gif"), stagingFolder, kCopying);
}

void copyToFileServer(const FileServerCopy& copy)
{
    DeleteFilesByMask(copy.userFolder + QStringLiteral("*.*"));
    if (!QDir::setCurrent(copy.programDir))
        throw Error(QStringLiteral("Cannot change to folder ") + copy.programDir);
    // Not checked: a folder that cannot be made fails the copies file by file.
    QDir().mkpath(QFileInfo(copy.userFolder).absoluteFilePath());
    try {
        StepMarker = 8;
        CopyFilesByMask(copy.stagingFolder + QStringLiteral("*.*"), copy.userFolder, kCopying);
        CopyFilesByMask(copy.programDir + QStringLiteral("zun/*.*"), copy.serverRoot, kCopying);
        CopyFilesByMask(copy.programDir + QStringLiteral("zunlocal/*.*"), copy.userFolder, kCopying);
        StepMarker = 9;
    } catch (...) {
        if (copy.uploadPreview)
            GoToWeb(localFileUrl(copy.serverRoot + QStringLiteral("index.htm")));
        throw;
    }
    if (copy.uploadPreview)
        GoToWeb(localFileUrl(copy.serverRoot + QStringLiteral("index.htm")));
}
