#pragma once

#include <QString>

// Where the substitute finds calendar.ics and contacts.vcf: VELLORA_OUTLOOK_DATA,
// else $XDG_DATA_HOME/vellora/outlook/ when it exists, else the bundled sample in
// the program folder.
struct OutlookDataFolder {
    QString path; // with a trailing "/"
    bool given = false; // named by the user (the environment or an existing XDG folder)
    bool isSample = false; // the program folder's own sample/ folder

    // programDir is the executable's folder with a trailing "/".
    static OutlookDataFolder resolve(const QString& programDir);

    // Throws Error when the folder was given but cannot be read as a folder.
    void checkReadable() const;

    QString calendarFile() const { return path + QStringLiteral("calendar.ics"); }
    QString contactsFile() const { return path + QStringLiteral("contacts.vcf"); }
};
