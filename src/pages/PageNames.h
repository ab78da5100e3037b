#pragma once

#include "base/DateTime.h"

#include <QString>

// File names of the page set. Each begins with the prefix, the web password
// after the name rule, so that the names and the links between the pages always
// agree; links are the bare names.
QString pageNamePrefix(const QString& webPassword);
QString calendarPageName(const QString& prefix);
QString todayPageName(const QString& prefix);
QString contactsPageName(const QString& prefix);
// A day page after the first, named after its date as "yyyy-mm-dd".
QString dayPageName(const QString& prefix, TDateTime date);
// The date as "yyyy-mm-dd", hyphens whatever the regional settings.
QString isoDateText(TDateTime date);
