/*
 * Checks integers written as decimal text and text read back as integers. TextToInt has a single
 * return value for two outcomes: the number, or the 1-based position where reading stopped. The
 * result alone therefore does not tell them apart, as "2a" yields 2 just like a plain number
 * would.
 */
#include "base/text/NumberText.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(IntText, DecimalWithoutPadding)
{
    EXPECT_EQ(IntText(0), "0");
    EXPECT_EQ(IntText(7), "7");
    EXPECT_EQ(IntText(-42), "-42");
    EXPECT_EQ(IntText(20000), "20000");
    EXPECT_EQ(IntText(-2147483648LL), "-2147483648");
}

TEST(TextToInt, NumbersPrefixesSuffixAndErrorPositions)
{
    struct Case {
        const char* text;
        qint32 result;
    };
    const Case cases[] = {
        // numbers
        { "21", 21 },
        { "0", 0 },
        { "  21  ", 21 },
        { "+21", 21 },
        { "-21", -21 },
        { " -21 ", -21 },
        { "007", 7 },
        { "2147483647", 2147483647 },
        { "-2147483648", qint32(-2147483647 - 1) },
        // hexadecimal
        { "$15", 21 },
        { "$ff", 255 },
        { "0x15", 21 },
        { "0X1F", 31 },
        { "15H", 21 },
        { "15h", 21 },
        { "ffh", 255 },
        { " $15 ", 21 },
        { "-$10", -16 },
        { "$FFFFFFFF", -1 },
        // errors: the 1-based position of the first character not read
        { "", 1 },
        { "   ", 1 },
        { "abc", 1 },
        { "2a", 2 },
        { "21x", 3 },
        { " 2 1", 3 },
        { "-", 2 },
        { "+", 2 },
        { "$", 2 },
        { "0x", 3 }, // the digit expected after the prefix
        { "$fg", 3 },
        { "H", 1 },
        { "12.5", 3 },
        { "1,000", 2 },
        { "2147483648", 10 },
        { "-2147483649", 11 },
        { "$100000000", 10 },
    };
    // Decimal text stops at the digit that leaves the 32-bit range, so "2147483648" gives 10, and
    // a sign shifts that by one. Hexadecimal may fill all 32 bits: "$FFFFFFFF" is -1, while a
    // ninth digit fails at position 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInt(QString::fromUtf8(c.text)), c.result);
    }
}

TEST(TextToInt, LongTexts)
{
    // 254 blanks and one digit make 255 characters, which are still read.
    EXPECT_EQ(TextToInt(QString(254, QLatin1Char(' ')) + QLatin1Char('7')), 7);
    EXPECT_EQ(TextToInt(QString(255, QLatin1Char('1'))), 11); // overflows at the eleventh digit
    // At 256 characters the result is 256, although three blanks give 1.
    EXPECT_EQ(TextToInt(QString(256, QLatin1Char(' '))), 256);
    // Here the digits end at position 255 and just a blank follows, yet the result is 256.
    EXPECT_EQ(TextToInt(QString(250, QLatin1Char(' ')) + QStringLiteral("12345 ")), 256);
}

} // namespace
