#pragma once

#include "settings/registry/RegistryHive.h"

#include <QString>

// The display name and address of the user's default mail account, as the
// mail programs record them in the user's hive. Both outputs are emptied
// first; the display name may be found without an address. True when an
// address was found. Reads only: no key is ever created.
bool GetMailAccountInfo(const RegistryHive& currentUser, QString& displayName, QString& address);
