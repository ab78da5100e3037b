#pragma once

// The process-wide preparation before any window exists: the real message boxes
// and browser for the layers below, the log path and switch, and the regional
// settings with the short date widened to four year digits. A failure is logged
// and shown, and start-up goes on.
void prepareProcess();
