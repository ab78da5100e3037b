#pragma once

#include <QString>

// How one publish pass ended. Callers of PublishNow learn nothing of it; the
// headless publisher turns it into its exit status.
enum class PassEnd {
    Normal, // ran to its end: no FTP upload asked for, or every file sent
    AlreadyRunning, // a pass was running already; nothing happened
    StagingBusy, // another pass, maybe of another process, holds the staging folder
    NotWritable, // the staging folder, its lock or the hive could not be created or written
    NoPages, // a collector or page writer returned false
    FileServerFailed, // an error ended the file-server copy
    ValidationFailed, // an FTP setting still holds its placeholder
    ConnectFailed, // no FTP connection
    UploadIncomplete, // connected, but files were not sent
    ServerUnverified, // the FTP server's certificate or host key could not be verified; nothing sent
    StepFailed, // an error escaped another step
    Interrupted, // the process was asked to end; the pass stopped at a safe point
    SourceFailed, // the calendar source could not be read; nothing was emptied or sent
};

// A short name for messages and the headless publisher's report.
QString passEndName(PassEnd end);
