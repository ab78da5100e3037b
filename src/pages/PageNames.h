#pragma once

#include "platform/DateTime.h"

#include <QString>

// File names of the page set. Each begins with the web password, after the name
// rule, so that the names and the links between the pages always agree; links
// are the bare names.
QString calendarPageName(const QString& webPassword);
QString todayPageName(const QString& webPassword);
QString contactsPageName(const QString& webPassword);
// A day page after the first, named after its date as "yyyy-mm-dd".
QString dayPageName(const QString& webPassword, TDateTime date);
// The date as "yyyy-mm-dd", hyphens whatever the regional settings.
QString isoDateText(TDateTime date);
