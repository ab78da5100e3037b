#pragma once

#include "publish/FtpUpload.h"
#include "publish/PassEnd.h"

#include <QString>
#include <QStringList>
#include <functional>

// The steps of one publish pass, in their order, as the main window provides
// them; the pass decides which run and how it ends.
struct PublishPassSteps {
    // The staging folder, locked for the length of the pass.
    QString stagingFolder;
    // How long to wait for another pass's lock (milliseconds; 0: refuse at once).
    int lockWaitMilliseconds = 0;
    // Told why the pass did not start when the lock stays held, and which of
    // our folders or files (the staging folder, its lock, the hive) could not
    // be made or written, with the system's reason.
    std::function<void(const QString& text)> refused;
    // Texts never written where a failure is told: the passwords.
    QStringList secrets;
    // Told the error's own text (secrets masked) when an error ends the pass.
    std::function<void(const QString& text)> failed;

    // True once the process has been asked to end: the pass stops before its
    // next step (the long steps stop between their items), and the staging
    // folder's lock goes.
    std::function<bool()> interrupted;

    std::function<void()> saveProfile;
    std::function<bool()> collect;
    std::function<bool()> writeCalendarPages;
    std::function<bool()> writeTodayPage;
    std::function<bool()> writeContactsPage;
    std::function<void()> stageImages;
    // UploadIntranet checked and a server root given.
    std::function<bool()> fileServerWanted;
    std::function<void()> copyToFileServer;
    // Upload checked.
    std::function<bool()> ftpWanted;
    // The server rules with their tab, message and focus; false ends the pass.
    std::function<bool()> validateFtpSettings;
    std::function<FtpUploadOutcome()> uploadByFtp;
};

// One publish pass. Returns at once when publishing is set; otherwise sets it
// for the length of the pass and clears it however the pass ends. An error
// that escapes a step ends the pass with one log line naming the step
// (StepMarker), one more with the error's own text, and nothing shown; one
// that says a folder or file of ours could not be created or written (the
// staging folder, its lock, the hive) is told to refused instead and ends the
// pass as NotWritable.
PassEnd runPublishPass(bool& publishing, const PublishPassSteps& steps);
