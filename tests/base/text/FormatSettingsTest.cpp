/*
 * Checks how a locale's date and time patterns become the patterns that formatDateTime reads. One
 * test widens the year of a short date pattern, another translates Qt patterns and collects their
 * separators, both on plain strings. The last test takes whole settings from a locale, widens the
 * short date as a separate step and formats one fixed moment with them.
 */
#include "base/text/FormatSettings.h"
#include "base/text/DateFormatter.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(FormatSettings, WidensTheShortDateYear)
{
    // A run of one or two year letters grows to four and keeps its case, so "y" gives "yyyy" and
    // "Y" gives "YYYY". A four-letter year, a pattern without a year and an empty pattern come
    // back unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "d/m/yy", "d/m/yyyy" },
        { "yy/mm/dd", "yyyy/mm/dd" },
        { "dd.MM.y", "dd.MM.yyyy" },
        { "dd.MM.Y", "dd.MM.YYYY" },
        { "dd/mm/yyyy", "dd/mm/yyyy" },
        { "dd/mm", "dd/mm" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(widenShortDateYear(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FormatSettings, TranslatesQtPatterns)
{
    const struct {
        const char* qt;
        const char* ours;
        char dateSep;
        char timeSep;
    } cases[] = {
        { "d MMM yyyy", "d mmm yyyy", '/', ':' },
        { "HH:mm:ss t", "hh:nn:ss", '/', ':' },
        { "M/d/yy", "m/d/yy", '/', ':' },
        { "h:mm:ss AP t", "h:nn:ss ampm", '/', ':' },
        { "dd/MM/yyyy", "dd/mm/yyyy", '/', ':' },
        { "dd-MM-yyyy", "dd/mm/yyyy", '-', ':' },
        { "dd.MM.yyyy", "dd/mm/yyyy", '.', ':' },
        { "HH.mm.ss t", "hh:nn:ss", '/', '.' },
        { "dddd 'den' d. MMMM yyyy", "dddd \"den\" d/ mmmm yyyy", '.', ':' },
    };
    for (const auto& c : cases) {
        // These values must survive when a pattern holds no such separator: "HH.mm.ss t" sets the
        // time separator to '.' and leaves '/' for the date.
        QChar dateSep = QLatin1Char('/'), timeSep = QLatin1Char(':');
        // Minutes turn into "nn" because "mm" stands for the month on our side, and a trailing
        // zone "t" goes together with its blank.
        EXPECT_EQ(translateQtPattern(QString::fromUtf8(c.qt), &dateSep, &timeSep), QString::fromUtf8(c.ours)) << c.qt;
        EXPECT_EQ(dateSep, QLatin1Char(c.dateSep)) << c.qt;
        EXPECT_EQ(timeSep, QLatin1Char(c.timeSep)) << c.qt;
    }
}

TEST(FormatSettings, LocalesGiveFourDigitShortDatesOnceWidened)
{
    // Day 21 cannot pass for a month, and the one-digit hour shows whether a locale pads it.
    const TDateTime when = encodeDateTime(2026, 12, 21, 9, 14, 5);
    const struct {
        const char* locale;
        const char* shortDate;
        const char* longTime;
    } cases[] = {
        { "en_US", "12/21/2026", "9:14:05 AM" },
        { "en_GB", "21/12/2026", "09:14:05" },
        { "nl_NL", "21-12-2026", "09:14:05" },
        { "da_DK", "21.12.2026", "09.14.05" },
    };
    for (const auto& c : cases) {
        FormatSettings s = formatSettingsFromLocale(QLocale(QString::fromUtf8(c.locale)));
        s.shortDateFormat = widenShortDateYear(s.shortDateFormat);
        EXPECT_EQ(formatDateTime(QStringLiteral("ddddd"), when, s), QString::fromUtf8(c.shortDate)) << c.locale;
        EXPECT_EQ(formatDateTime(QStringLiteral("tt"), when, s), QString::fromUtf8(c.longTime)) << c.locale;
    }
}
