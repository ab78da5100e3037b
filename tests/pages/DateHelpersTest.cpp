/*
 * Checks three helpers for dates: adding to a time of day, comparing two floating-point dates by
 * their text, and labelling a date with its week. Most inputs stand in tables, and a SCOPED_TRACE
 * for each row names the one that failed. Results of the additions are split with dateOf and
 * decodeTime, so a wrong date and a wrong time show up as separate failures.
 */
#include "pages/DateHelpers.h"

#include "base/Error.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    int h, m, s; // the value's time of day, on 21 December 2000
    quint16 addMinutes; // hours and seconds added stay 0, as the day pages call it
    int eh, em, es; // expected time of day
};

const TimeCase kTimeCases[] = {
    { 9, 30, 0, 60, 10, 30, 0 },
    { 9, 45, 0, 45, 10, 30, 0 },
    { 10, 50, 0, 40, 11, 30, 0 }, // one hour carried, not two
    { 9, 30, 15, 30, 10, 0, 15 }, // the seconds are kept
    { 9, 30, 0, 150, 12, 0, 0 },
};

TEST(AddTimeOfDay, CarriesMinutesIntoHoursOnTheSameDate)
{
    const TDateTime date = encodeDate(2000, 12, 21);
    for (const TimeCase& c : kTimeCases) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << ":" << c.s << " + " << c.addMinutes);
        const TDateTime r = AddTimeOfDay(0, c.addMinutes, 0, date + encodeTime(c.h, c.m, c.s, 0));
        // A date alone is a whole number of days, so plain equality is exact here; the time, a
        // fraction of a day, is compared by its decoded parts.
        EXPECT_EQ(dateOf(r), date);
        const TimeParts t = decodeTime(r);
        EXPECT_EQ(t.hour, c.eh);
        EXPECT_EQ(t.minute, c.em);
        EXPECT_EQ(t.second, c.es);
        EXPECT_EQ(t.msec, 0);
    }
}

TEST(AddTimeOfDay, SecondsAndHoursCarryAndMillisecondsAreDropped)
{
    const TDateTime date = encodeDate(2000, 12, 21);
    // Seconds 30 + 45 = 75 leave 15 and carry 1, minutes 0 + 59 + 1 = 60 leave 0 and carry 1,
    // hours 9 + 1 + 1 = 11. The 500 ms are cut off, not rounded up.
    const TDateTime r = AddTimeOfDay(1, 59, 45, date + encodeTime(9, 0, 30, 500));
    const TimeParts t = decodeTime(r);
    EXPECT_EQ(dateOf(r), date);
    EXPECT_EQ(t.hour, 11);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 15);
    EXPECT_EQ(t.msec, 0);
}

TEST(AddTimeOfDay, FailsAtMidnightInsteadOfWrapping)
{
    struct Failing {
        int h, m;
        quint16 addMinutes;
    };
    // Each row lands exactly on 24:00, for example 22:30 + 90 minutes, the first value that is no
    // longer a time of day.
    const Failing cases[] = { { 23, 30, 30 }, { 23, 0, 60 }, { 22, 30, 90 }, { 23, 59, 1 } };
    const TDateTime date = encodeDate(2000, 12, 21);
    for (const Failing& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << " + " << c.addMinutes);
        try {
            AddTimeOfDay(0, c.addMinutes, 0, date + encodeTime(c.h, c.m, 0, 0));
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to time encode"));
        }
    }
    // 23:59 itself is still a time of day.
    EXPECT_NO_THROW(AddTimeOfDay(0, 29, 0, date + encodeTime(23, 30, 0, 0)));
}

TEST(SameFloatText, EqualToFifteenDigits)
{
    const TDateTime date = encodeDate(2000, 12, 21);
    // A slot start walked by AddTimeOfDay and an entry start encoded directly.
    const TDateTime walked = AddTimeOfDay(0, 30, 0, AddTimeOfDay(0, 60, 0, date + encodeTime(15, 30, 0, 0)));
    const TDateTime encoded = encodeDateTime(2000, 12, 21, 17, 0, 0);
    EXPECT_TRUE(SameFloatText(walked, encoded));
    EXPECT_TRUE(SameFloatText(encoded, encoded));
    EXPECT_TRUE(SameFloatText(encoded, encoded + 1e-12));
    // A date of this period has five digits before the point, so fifteen digits leave ten
    // decimals: 1e-12 vanishes in the text and 1e-9 changes it.
    EXPECT_FALSE(SameFloatText(encoded, encoded + 1e-9)); // about 0.1 ms
    EXPECT_FALSE(SameFloatText(encoded, date + encodeTime(17, 0, 1, 0)));
    EXPECT_FALSE(SameFloatText(0.5, -0.5));
}

TEST(WeekLabel, AcrossYearEnds)
{
    struct Case {
        int y, m, d;
        const char* label;
    };
    // The label's year is that of the week's Thursday: 31 December 2001 is a Monday whose Thursday
    // is 3 January 2002, hence 2002W01. The week number has two digits, as in W05.
    const Case cases[] = {
        { 2000, 2, 3, "2000W05" },
        { 2000, 1, 1, "1999W52" },
        { 2001, 12, 31, "2002W01" },
        { 2004, 12, 31, "2004W53" },
        { 2003, 12, 31, "2004W01" },
        { 2005, 1, 1, "2004W53" },
        { 2005, 1, 3, "2005W01" },
        { 2000, 12, 21, "2000W51" },
        { 2008, 12, 29, "2009W01" },
        { 2010, 1, 3, "2009W53" },
        { 2021, 1, 4, "2021W01" },
        { 2026, 1, 1, "2026W01" },
        { 2027, 1, 1, "2026W53" },
        { 1999, 1, 4, "1999W01" },
        { 2000, 3, 6, "2000W10" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The time of day does not matter.
        EXPECT_EQ(WeekLabel(encodeDateTime(c.y, c.m, c.d, 23, 59, 59)), QLatin1String(c.label));
        EXPECT_EQ(WeekLabel(encodeDate(c.y, c.m, c.d)), QLatin1String(c.label));
    }
}

} // namespace
