#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <functional>

class TZUNMainForm;

// The automatic upload: the window's Timer repeats the publish pass every
// Interval minutes while "Automatic upload" is checked, and lbNextUpdate tells
// when the next pass runs. Placeholder settings keep the timer off, so no
// automatic pass ever starts with them.

inline constexpr int kMillisecondsPerMinute = 60000;

// The number with a leading zero below 10: 5 gives "05", 14 gives "14".
QString TwoDigits(int value);

// The minutes that the text of Interval stands for: the integer in it, or 1
// (the minimum) when it is not a number. A value typed outside the range counts
// as typed until the field is left.
int intervalMinutes(const QString& text);

// The timer period for that many minutes, held within what a timer can count.
// Zero for a value below one minute: such a period never runs out.
int schedulePeriodMs(int minutes);

// "Next update : " + the long time text, as RefreshSchedule writes it.
QString nextUpdateCaption(TDateTime nextUpdate);
// "Next update : " + hour ":" minute, as the tick writes it.
QString nextUpdateShortCaption(TDateTime nextUpdate);

// RefreshSchedule: stops the timer, sets its period from Interval, shows the
// next update and validates every settings rule; the timer runs again, from
// its full period, only when "Automatic upload" is checked and the rules pass.
void refreshSchedule(TZUNMainForm& form);

// TimerTimer: the timer is off while the tick runs; the pass runs when a target
// is checked; afterwards the label is renewed and the timer armed again for a
// full period from the end of the pass. The pass is given, so that the tick
// runs the same whoever supplies it.
void runScheduleTick(TZUNMainForm& form, const std::function<void()>& publishPass);
