#pragma once

#include <QString>

// The fields' texts a pass's names come from, as they stand when a step runs.
struct PassFieldTexts {
    QString stagingRoot {}; // StagingRoot: the folder of the staging folders, ending in "/"
    QString initials {}; // edInitials
    QString webPassword {}; // WebPassword
    QString uploadDir {}; // edUploadDir
    QString serverRoot {}; // edIntranetServerRoot
};

// The names and folders a step of the pass works with. Each step derives them
// anew when it runs: a field edited between steps counts from the next step on.
struct PassNames {
    QString initials; // after the name rule
    QString stagingFolder; // stagingRoot + initials + "/"
    QString remoteUserFolder; // U + "zun/" + initials + "/" (U: the upload folder with a final "/")
    QString remoteSharedFolder; // U + "zun/"
    QString fileServerRoot; // the server root with a final "/"
    QString fileServerFolder; // fileServerRoot + initials + "/"
    QString pagePrefix; // the web password after the name rule: the pages' file names begin with it
};

PassNames passNames(const PassFieldTexts& fields);
