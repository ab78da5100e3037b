#pragma once

#include <functional>

class TZUNMainForm;

// The window's side of the automatic upload: its fields handed to the
// scheduler (AutoPublishScheduler), which owns the Timer.

// RefreshSchedule: nothing while a profile loads; Interval is enabled while
// the upload is automatic, and the scheduler arms its timer when every
// settings rule passes (a failing rule brings its tab and message).
void refreshSchedule(TZUNMainForm& form);

// TimerTimer: the pass runs when a target ("Upload", "Upload to file server")
// is checked; "Automatic upload" as it is after the pass decides whether the
// timer runs again. The pass is given, so that the tick runs the same whoever
// supplies it.
void runScheduleTick(TZUNMainForm& form, const std::function<void()>& publishPass);
