#pragma once

#include <QString>

// Values that start-up sets once per process and every subsystem reads.

// The program folder, ending in "/": images, template folders and staging
// folders lie in it. Set by TZUNMainForm::FormCreate.
extern QString ProgramDir;
// The folder that holds the staging folders (StagingRoot + initials + "/"),
// ending in "/": ProgramDir in a portable program folder, else the user's
// cache folder (AppLocations). Set by TZUNMainForm::FormCreate.
extern QString StagingRoot;
// The version as the pages, the about box and the tray hint show it, for
// example "1.0.6 Build 2". Set at each FormShow.
extern QString VersionText;
// The host name the FTP host field starts with; no real server can have it
// (the ".invalid" top-level domain is reserved for this). Lower case, so that
// the validations compare the lower-cased field with it as it stands.
extern const QString PlaceholderHost;

// The file version compiled into the program ("1.0.6.2").
QString fileVersionText();
// Its first five characters, " Build ", then up to four characters from the
// seventh on: "1.0.6.2" gives "1.0.6 Build 2".
QString versionTextFrom(const QString& fileVersion);
