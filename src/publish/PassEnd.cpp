/*
 * Turns the way a pass ended into a short fixed English phrase, with one return per case and no
 * state kept between calls.
 */
#include "publish/PassEnd.h"

QString passEndName(PassEnd end)
{
    // Without a default label, compilers that warn about unhandled enum values can point out one
    // added without a phrase.
    switch (end) {
    case PassEnd::Normal:
        return QStringLiteral("normal end");
    case PassEnd::AlreadyRunning:
        return QStringLiteral("a pass is running already");
    case PassEnd::StagingBusy:
        return QStringLiteral("the staging folder is in use");
    case PassEnd::NotWritable:
        return QStringLiteral("a folder or file could not be created or written");
    case PassEnd::NoPages:
        return QStringLiteral("no pages written");
    case PassEnd::FileServerFailed:
        return QStringLiteral("file-server copy failed");
    case PassEnd::ValidationFailed:
        return QStringLiteral("settings not valid");
    case PassEnd::ConnectFailed:
        return QStringLiteral("FTP connection failed");
    case PassEnd::UploadIncomplete:
        return QStringLiteral("FTP upload incomplete");
    case PassEnd::ServerUnverified:
        return QStringLiteral("the FTP server could not be verified");
    case PassEnd::StepFailed:
        return QStringLiteral("a step failed");
    case PassEnd::Interrupted:
        return QStringLiteral("interrupted");
    case PassEnd::SourceFailed:
        return QStringLiteral("the calendar source could not be read");
    }
    // Reached only by a value matching no case, such as an integer cast to PassEnd; the result is
    // then a null string.
    return QString();
}
