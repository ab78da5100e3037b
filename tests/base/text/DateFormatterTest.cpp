/*
 * Checks how formatDateTime and dateTimeToString turn a TDateTime into text. One table of formats
 * is run on a fixed moment under English and Danish settings, so a difference between the two
 * columns comes from the separators, the names or the long date format. The other tests cover the
 * twelve-hour clock, midnight and rounding. Settings are passed as arguments, so no process-wide
 * state has to be restored.
 */
#include "base/text/DateFormatter.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Sets no day or month names: the English ones expected in the table are the defaults of
// FormatSettings.
FormatSettings englishDashes()
{
    FormatSettings s;
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.longDateFormat = QStringLiteral("dddd d. mmmm yyyy");
    s.shortTimeFormat = QStringLiteral("hh:nn");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.dateSeparator = QLatin1Char('-');
    s.timeSeparator = QLatin1Char(':');
    return s;
}

FormatSettings danishDots()
{
    FormatSettings s;
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.longDateFormat = QStringLiteral("d. mmmm yyyy");
    s.shortTimeFormat = QStringLiteral("hh:nn");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.dateSeparator = QLatin1Char('.');
    s.timeSeparator = QLatin1Char('.');
    // The list starts with Sunday, so Thursday is index 4, "torsdag".
    s.longDayNames = { QStringLiteral("søndag"), QStringLiteral("mandag"), QStringLiteral("tirsdag"),
        QStringLiteral("onsdag"), QStringLiteral("torsdag"), QStringLiteral("fredag"), QStringLiteral("lørdag") };
    s.shortDayNames = { QStringLiteral("søn"), QStringLiteral("man"), QStringLiteral("tir"), QStringLiteral("ons"),
        QStringLiteral("tor"), QStringLiteral("fre"), QStringLiteral("lør") };
    // Months count from 0, and only December is translated. A case in another month would need its
    // name set here first.
    s.longMonthNames[11] = QStringLiteral("december");
    s.shortMonthNames[11] = QStringLiteral("dec");
    return s;
}

// One format with its text under each settings. In the rows, "m" alone is the month but after an
// hour the minutes: "mm" gives 12, "hh:mm" gives 09:05. A colon becomes the time separator, while
// a hyphen or quoted text is kept as typed.
struct FormatCase {
    const char* format;
    const char* english;
    const char* danish;
};

// Thursday 21 December 2000, 09:05:07.045
const FormatCase kCases[] = {
    { "d", "21", "21" },
    { "dd", "21", "21" },
    { "ddd", "Thu", "tor" },
    { "dddd", "Thursday", "torsdag" },
    { "ddddd", "21-12-2000", "21.12.2000" },
    { "dddddd", "Thursday 21. December 2000", "21. december 2000" },
    { "dddd ddddd", "Thursday 21-12-2000", "torsdag 21.12.2000" },
    { "m", "12", "12" },
    { "mm", "12", "12" },
    { "mmm", "Dec", "dec" },
    { "mmmm", "December", "december" },
    { "yy", "00", "00" },
    { "yyyy", "2000", "2000" },
    { "yyyy-mm-dd", "2000-12-21", "2000-12-21" },
    { "h", "9", "9" },
    { "hh", "09", "09" },
    { "n", "5", "5" },
    { "nn", "05", "05" },
    { "s", "7", "7" },
    { "ss", "07", "07" },
    { "zzz", "045", "045" },
    { "hh:mm", "09:05", "09.05" },
    { "h:m", "9:5", "9.5" },
    { "hh:mm:ss", "09:05:07", "09.05.07" },
    { "t", "09:05", "09.05" },
    { "tt", "09:05:07", "09.05.07" },
    { "dddd dd. mmmm yyyy", "Thursday 21. December 2000", "torsdag 21. december 2000" },
    { "\"mm\" 'dd' mm", "mm dd 12", "mm dd 12" },
    { "h:nn am/pm", "9:05 am", "9.05 am" },
    { "YYYY-MM-DD", "2000-12-21", "2000-12-21" },
};

// The hour, minute and second are single digits that differ, so a missing zero or a swapped field
// shows in the result.
const TDateTime kWhen = encodeDateTime(2000, 12, 21, 9, 5, 7, 45);

} // namespace

TEST(DateFormatter, LettersUnderTwoSettings)
{
    const FormatSettings en = englishDashes();
    const FormatSettings da = danishDots();
    for (const FormatCase& c : kCases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(formatDateTime(format, kWhen, en), QString::fromUtf8(c.english)) << c.format;
        EXPECT_EQ(formatDateTime(format, kWhen, da), QString::fromUtf8(c.danish)) << c.format;
    }
}

// The marker comes after the hour yet changes it, so the hour cannot be written without looking
// ahead: 15 becomes 3 and 0 becomes 12. Without a marker 15 stays.
TEST(DateFormatter, TwelveHourClock)
{
    const FormatSettings en = englishDashes();
    const TDateTime afternoon = encodeDateTime(2000, 12, 21, 15, 30, 0);
    const TDateTime midnight = encodeDateTime(2000, 12, 21, 0, 30, 0);
    EXPECT_EQ(formatDateTime(QStringLiteral("h:nn ampm"), afternoon, en), QStringLiteral("3:30 PM"));
    EXPECT_EQ(formatDateTime(QStringLiteral("hh:nn a/p"), midnight, en), QStringLiteral("12:30 a"));
    EXPECT_EQ(formatDateTime(QStringLiteral("hh:nn"), afternoon, en), QStringLiteral("15:30"));
}

// A time of exactly 00:00:00 cannot be told from a date alone, so both give only the date.
TEST(DateFormatter, DateTimeTextLeavesOutMidnight)
{
    const FormatSettings en = englishDashes();
    EXPECT_EQ(dateTimeToString(encodeDateTime(2000, 12, 21, 14, 37, 12), en), QStringLiteral("21-12-2000 14:37:12"));
    EXPECT_EQ(dateTimeToString(encodeDate(2000, 12, 21), en), QStringLiteral("21-12-2000"));
}

TEST(DateFormatter, HalfHourStepsLandOnTheirTime)
{
    // Probe times are built by adding 1/48 of a day; decoding must round, not truncate.
    TDateTime t = encodeDate(2000, 12, 21) + 0.5;
    // 1440 half hours are 30 days, from 21 December 12:00 to 20 January 12:00. 1/48 has no exact
    // binary form, so the sum drifts slightly; cutting off instead of rounding could show
    // 11:59:59.
    for (int i = 0; i < 48 * 30; ++i)
        t += 1.0 / 48;
    EXPECT_EQ(formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t, englishDashes()),
        QStringLiteral("2001-01-20 12:00:00"));
}
