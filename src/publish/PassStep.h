#pragma once

#include "base/Log.h"

// The steps of start-up's attach and of a publish pass, by the numbers the
// log's "ExceptionLocation : #" line shows (StepMarker).
enum class PassStep {
    AttachOutlook = 1,
    SaveAndCollect = 2,
    CalendarPages = 3,
    TodayPage = 4,
    ContactsPage = 5,
    StageImages = 6,
    FileServer = 7, // the user's server folder emptied and made
    FileServerCopies = 8,
    FileServerCopied = 9,
    FtpWanted = 10,
    FtpSettings = 11, // the server rules
    FtpConfigure = 12,
    FtpConnect = 13, // each attempt begins here
    FtpUserFolder = 14,
    FtpPages = 15,
    FtpImages = 16,
    FtpSharedTemplates = 17,
    FtpUserTemplates = 18,
    FtpAttemptEnd = 19,
    FtpDisconnect = 20,
};

// The step just begun, for the log line of an error that escapes it.
inline void markStep(PassStep step)
{
    StepMarker = int(step);
}

inline bool isFileServerStep(int marker)
{
    return marker >= int(PassStep::FileServer) && marker <= int(PassStep::FileServerCopied);
}
