#include "outlook/OutlookAutomation.h"

#include "platform/Error.h"

// There is no running Outlook on this platform to attach to.
std::shared_ptr<OutlookApplication> GetActiveOutlookApplication()
{
    throw Error(QStringLiteral("Operation unavailable: no running instance of Outlook.Application"));
}

// The calendar-file substitute takes Outlook's place (its own issue builds it).
std::shared_ptr<OutlookApplication> CreateOutlookApplication()
{
    throw Error(QStringLiteral("Class not registered: Outlook.Application"));
}
