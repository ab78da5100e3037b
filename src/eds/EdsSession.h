#pragma once

#include <QString>

// Whether the service can be asked in this session: a D-Bus session bus, and
// the service's registry on it (running or startable). Empty when it can;
// else why not.
QString edsUnavailableReason();
