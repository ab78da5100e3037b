#pragma once

#include <QDateTime>
#include <functional>

// The shared date-time value: days since 30 December 1899, the fraction being
// the time of day. One minute is 1/1440.
using TDateTime = double;

constexpr double kMinutesPerDay = 1440.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kOneMinute = 1.0 / kMinutesPerDay;

struct DateParts {
    int year = 0, month = 0, day = 0;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Throw Error("Invalid argument to date encode") / ("... time encode") when out of range.
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int msec);
TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

// Decoding rounds to the nearest millisecond, so values built by adding
// fractions of a day (1/48 and the like) land on the time they stand for.
DateParts decodeDate(TDateTime value);
TimeParts decodeTime(TDateTime value);
// 1 Sunday, 2 Monday ... 7 Saturday.
int dayOfWeek(TDateTime value);
// The whole days of the value (its midnight).
TDateTime dateOf(TDateTime value);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Local wall-clock conversion, without zone: the value is the local time as written.
TDateTime fromQDateTime(const QDateTime& local);
QDateTime toQDateTime(TDateTime value);

// The current local date and time. Tests may set a clock of their own.
TDateTime now();
void setClockForTesting(std::function<TDateTime()> clock);
