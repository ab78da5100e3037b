#pragma once

#include "sources/DesktopCalendars.h"

#include <libebook/libebook.h>

// Every card of an address book client as vCard 3.0 text, one after another.
DesktopReading edsContactsText(EBookClient* client);
