#include "outlook/OutlookAutomation.h"

#include "outlook/OutlookSubstituteApplication.h"
#include "platform/Error.h"

#include <QCoreApplication>

// There is no running Outlook on this platform to attach to.
std::shared_ptr<OutlookApplication> GetActiveOutlookApplication()
{
    throw Error(QStringLiteral("Operation unavailable: no running instance of Outlook.Application"));
}

// The calendar-file substitute takes Outlook's place.
std::shared_ptr<OutlookApplication> CreateOutlookApplication(const QString& programDir)
{
    const QString folder
        = programDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : programDir;
    return std::make_shared<OutlookSubstituteApplication>(OutlookDataFolder::resolve(folder));
}
