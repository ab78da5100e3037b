#include "settings/ProgramValues.h"

#include "settings/Profile.h"

QString ProgramDir;
QString StagingRoot;
QString VersionText;
const QString PlaceholderHost = placeholderHost();

QString fileVersionText()
{
    return QStringLiteral(VELLORA_FILE_VERSION);
}

QString versionTextFrom(const QString& fileVersion)
{
    return fileVersion.left(5) + QStringLiteral(" Build ") + fileVersion.mid(6, 4);
}
