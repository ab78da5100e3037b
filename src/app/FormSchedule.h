#pragma once

#include <functional>

class TZUNMainForm;

// The scheduler's rules applied to the window's Interval, Timer and lbNextUpdate.

// RefreshSchedule: stops the timer, sets its period from Interval, shows the
// next update and validates every settings rule; the timer runs again, from
// its full period, only when "Automatic upload" is checked and the rules pass.
void refreshSchedule(TZUNMainForm& form);

// TimerTimer: the timer is off while the tick runs; the pass runs when a target
// is checked; afterwards the label is renewed and the timer armed again for a
// full period from the end of the pass. The pass is given, so that the tick
// runs the same whoever supplies it.
void runScheduleTick(TZUNMainForm& form, const std::function<void()>& publishPass);
