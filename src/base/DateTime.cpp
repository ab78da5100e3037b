/*
 * Converts between calendar fields, Qt date-times and one double that counts days. Encoding checks
 * its ranges and throws; decoding goes through splitValue, so date, time, weekday and dateOf round
 * alike and agree on the day a value falls on. The clock behind now() is shared by the whole
 * process and can be replaced.
 */
#include "base/DateTime.h"

#include "base/Error.h"

#include <cmath>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
// Day number of 30 December 1899 in Qt's Julian day count.
constexpr qint64 kEpochJulianDay = 2415019;

std::function<TDateTime()>& testClock()
{
    static std::function<TDateTime()> clock;
    return clock;
}

// Whole days and milliseconds of the day, rounded to the nearest millisecond.
void splitValue(TDateTime value, qint64& days, qint64& msecs)
{
    const qint64 total = std::llround(value * kMsecsPerDay);
    // Rounds down, not towards zero, so msecs stays within 0 to 86399999 before the epoch too. For
    // -0.25, total is -21600000, days is -1 and msecs is 64800000: 18:00 on 29 December 1899.
    days = total >= 0 ? total / kMsecsPerDay : -((-total + kMsecsPerDay - 1) / kMsecsPerDay);
    msecs = total - days * kMsecsPerDay;
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[month - 1];
}

TDateTime encodeDate(int year, int month, int day)
{
    // The order matters: daysInMonth indexes its table with month, so month must be tested first.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        throw Error(QStringLiteral("Invalid argument to date encode"));
    return double(QDate(year, month, day).toJulianDay() - kEpochJulianDay);
}

TDateTime encodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 || msec >= 1000)
        throw Error(QStringLiteral("Invalid argument to time encode"));
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMsecsPerDay;
}

TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return encodeDate(year, month, day) + encodeTime(hour, minute, second, msec);
}

DateParts decodeDate(TDateTime value)
{
    qint64 days, msecs;
    splitValue(value, days, msecs);
    const QDate date = QDate::fromJulianDay(days + kEpochJulianDay);
    return { date.year(), date.month(), date.day() };
}

TimeParts decodeTime(TDateTime value)
{
    qint64 days, msecs;
    splitValue(value, days, msecs);
    return { int(msecs / 3600000), int(msecs / 60000 % 60), int(msecs / 1000 % 60), int(msecs % 1000) };
}

int dayOfWeek(TDateTime value)
{
    qint64 days, msecs;
    splitValue(value, days, msecs);
    // 30 December 1899 was a Saturday (7).
    const qint64 r = ((days % 7) + 7) % 7;
    // Day 0 gives r = 0 and (0 + 6) % 7 + 1 = 7; day 1 gives 1, Sunday; day -1 gives r = 6, so 6,
    // Friday.
    return int((r + 6) % 7) + 1;
}

TDateTime dateOf(TDateTime value)
{
    qint64 days, msecs;
    splitValue(value, days, msecs);
    // Not a plain floor: 0.9999999999 rounds to a full day of milliseconds and yields 1.
    return double(days);
}

TDateTime fromQDateTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return double(d.toJulianDay() - kEpochJulianDay) + t.msecsSinceStartOfDay() / double(kMsecsPerDay);
}

QDateTime toQDateTime(TDateTime value)
{
    qint64 days, msecs;
    splitValue(value, days, msecs);
    return QDateTime(QDate::fromJulianDay(days + kEpochJulianDay), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

TDateTime now()
{
    // An empty function, as at start, means the system clock.
    if (testClock())
        return testClock()();
    return fromQDateTime(QDateTime::currentDateTime());
}

void setClockForTesting(std::function<TDateTime()> clock)
{
    testClock() = std::move(clock);
}
