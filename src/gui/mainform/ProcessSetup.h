#pragma once

#include <QString>

// The process-wide preparation before any window exists: the real message boxes
// and browser for the layers below, the log path and switch, and the regional
// settings with the short date widened to four year digits, and the plugins of
// the program folder. A failure is logged and shown, and start-up goes on.
//
// Returns what keeps the log from being written (the path and the reason),
// for the caller to say; empty when the log works.
QString prepareProcess();
