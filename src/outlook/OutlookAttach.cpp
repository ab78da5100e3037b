#include "outlook/OutlookAutomation.h"

#include "base/Error.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

OutlookDataFolder dataFolderFor(const QString& programDir)
{
    return OutlookDataFolder::resolve(
        programDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : programDir);
}

} // namespace

// No Outlook runs on this platform; the substitute's data standing ready is the
// running instance, so that a normal start logs no failed attach.
std::shared_ptr<OutlookApplication> GetActiveOutlookApplication(const QString& programDir)
{
    const OutlookDataFolder folder = dataFolderFor(programDir);
    const QFileInfo info(QDir::cleanPath(folder.path));
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        throw Error(QStringLiteral("Operation unavailable: no running instance of Outlook.Application"));
    return std::make_shared<OutlookSubstituteApplication>(folder);
}

// The calendar-file substitute takes Outlook's place.
std::shared_ptr<OutlookApplication> CreateOutlookApplication(const QString& programDir)
{
    return std::make_shared<OutlookSubstituteApplication>(dataFolderFor(programDir));
}
