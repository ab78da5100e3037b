/*
 * Checks the conversion of text to Windows-1252 bytes, with decimal references for characters
 * outside that set, and a bytewise comparison.
 */
#include "base/text/Windows1252.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(Windows1252, EncodesTheSetAndReferencesTheRest)
{
    EXPECT_EQ(toWindows1252WithReferences(QStringLiteral("abc")), QByteArray("abc"));
    // The expected literal is split because a hex escape would swallow the "b" or "5" after it.
    EXPECT_EQ(toWindows1252WithReferences(QStringLiteral("Æble €5 – ok")),
        QByteArray("\xC6"
                   "ble \x80"
                   "5 \x96 ok"));
    EXPECT_EQ(toWindows1252WithReferences(QStringLiteral("Łódź")),
        QByteArray("&#321;\xF3"
                   "d&#378;"));
    // The surrogate pair must yield one reference, not two.
    EXPECT_EQ(toWindows1252WithReferences(QString::fromUtf8("\xF0\x9F\x8E\x84")), QByteArray("&#127876;"));
    EXPECT_EQ(toWindows1252WithReferences(QString(QChar(0xA0))), QByteArray("\xA0"));
}

TEST(Windows1252, OrdinalComparison)
{
    EXPECT_LT(compareOrdinal("Zeta", "alpha"), 0);
    EXPECT_LT(compareOrdinal("alp", "alpha"), 0);
    EXPECT_EQ(compareOrdinal("same", "same"), 0);
    // Bytes compare as unsigned: 0xE6 is 230 and sorts after "z".
    EXPECT_GT(compareOrdinal("\xE6", "z"), 0);
}
