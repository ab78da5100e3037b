#pragma once

#include "sources/DesktopCalendars.h"
#include "sources/LiveCalendarSource.h"

// Reads the calendar and the address book the settings name (UIDs; empty:
// the service's default, never the birthdays calendar) from the desktop's
// calendar service through the same readers as files. Throws SourceError when
// the plugin is not installed, the service cannot be reached, or a source
// chosen is gone.
LiveSourceData readDesktopCalendars(const LiveSourceSettings& settings, const QDateTime& from);

// What the service lists, for the "Source" group. Throws SourceError as above.
DesktopListing listDesktopCalendars();
