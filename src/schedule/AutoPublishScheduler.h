#pragma once

#include "platform/DateTime.h"

#include <QString>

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
