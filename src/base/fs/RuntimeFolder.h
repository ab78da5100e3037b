#pragma once

#include <QString>

// Where XDG_RUNTIME_DIR is unset (cron, a service, su), Qt warns on every start
// and falls back to a folder of its own. Called first thing in main(), this sets
// it to a folder of the user's own instead, silently: the session's
// /run/user/<uid> when there is one, else the folder Qt itself would take,
// <temp>/runtime-<user>, made owner-only. A folder that is not the user's alone
// (another owner, a link, open to others and not ours to close) is not used, and
// the variable is left as it was. A set variable is left alone.
void ensureRuntimeFolder();

// The folder ensureRuntimeFolder() settles on, given where to look; empty when
// none will do. Makes the fallback when missing.
QString chooseRuntimeFolder(const QString& sessionRoot, const QString& tempFolder);
