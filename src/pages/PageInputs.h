#pragma once

#include "base/DateTime.h"
#include "base/text/FormatSettings.h"
#include "outlook/RecordLists.h"

#include <QString>
#include <Qt>

// What the page writers read, filled by the main window from its controls just
// before it calls them. The writers change none of it.
struct PageInputs {
    QString stagingFolder; // ends in "/"
    QString webPassword; // as typed; the page frame applies the name rule once (pageNamePrefix)
    TDateTime fromTime = 0; // only the time of day counts
    TDateTime toTime = 0; // only the time of day counts
    int timeInterval = 30; // minutes per slot
    TDateTime rangeStart = 0;
    TDateTime rangeEnd = 0;
    QString versionText; // for example 1.0.6 Build 2
    QString mailDisplayName; // the account display name of the titles
    const TAppointmentList* appointments = nullptr; // no list reads as an empty one
    const TContactList* contacts = nullptr;
    FormatSettings format = processFormatSettings();

    // Read by the modern pages and the calendar feed only.
    QString language = QStringLiteral("en"); // the regional format's language, as the pages' lang
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday; // where a week row starts
    QString timeZone; // IANA name of the zone the times are on; empty: unknown
    bool publishFeed = false; // the feed is written and the today page links it
};
