#pragma once

#include "sources/DesktopCalendars.h"

#include <libecal/libecal.h>

// One VCALENDAR of what a calendar client holds from `from` on: each event
// that occurs then, every series among them whole (its moved occurrences
// included, wherever they moved), and the VTIMEZONE of every zone they name
// that the service knows. A zone it does not know is left to the reader.
DesktopReading edsCalendarText(ECalClient* client, const QDateTime& from);
