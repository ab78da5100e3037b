/*
 * Checks the two conversions between a list of names and its comma-separated text. The rows of one
 * table run in both directions, so each list must survive a round trip; those of the other run
 * only from text to names.
 */
#include "settings/ProfileListText.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ListCase {
    QStringList names;
    QString text;
};

// Written as stored: each of these also reads back to the same list.
const ListCase kWritten[] = {
    { {}, "" },
    { { "fs" }, "fs" },
    { { "fs", "ab", "x1" }, "fs,ab,x1" },
    { { "John Smith" }, "\"John Smith\"" },
    { { "a,b" }, "\"a,b\"" },
    { { "say \"hi\"" }, "\"say \"\"hi\"\"\"" },
    { { "\"" }, "\"\"\"\"" },
    { { "tab\there", "line\nbreak" }, "\"tab\there\",\"line\nbreak\"" },
    { { "" }, "\"\"" },
    { { "", "a" }, ",a" },
    { { "a", "" }, "a," },
    { { "", "" }, "," },
    { { "Kalender", "Privat Kalender", QString::fromUtf8("\xC3\x84rger"), "x'y" },
        QString::fromUtf8("Kalender,\"Privat Kalender\",\xC3\x84rger,x'y") },
    { { " lead", "trail " }, "\" lead\",\"trail \"" },
};

// Texts that only occur when read (typed by hand, or left by other writers).
const ListCase kReadOnly[] = {
    { {}, "   " },
    { { "fs", "ab" }, " fs , ab " },
    { { "fs" }, "\r\n fs\t" },
    { { "a b", "c\"d" }, "\"a b\" , \"c\"\"d\"" },
    { { "a", "", "b" }, "a,,b" },
    { { "a", "" }, "a, " },
    { { "a b", "c" }, "a b,c" },
    { { "open, still" }, "\"open, still" },
    { { "ab", "cd", "e" }, "\"ab\"cd,e" },
};

} // namespace

// An empty list and a list holding one empty name must stay apart: the first is written as no text
// at all, the second as a pair of quotes.
TEST(ProfileListText, WritesQuotedOnlyWhereNeededAndReadsBack)
{
    for (const ListCase& c : kWritten) {
        EXPECT_EQ(toProfileListText(c.names), c.text);
        EXPECT_EQ(fromProfileListText(c.text), c.names) << c.text.toStdString();
    }
}

// A blank outside quotes separates names like a comma, so a b,c gives three, yet blanks around a
// comma add none. A closing quote ends its name even with no separator after it, and an unclosed
// quote runs to the end of the text.
TEST(ProfileListText, ReadsBlanksEmptyEntriesAndOpenQuotes)
{
    for (const ListCase& c : kReadOnly)
        EXPECT_EQ(fromProfileListText(c.text), c.names) << c.text.toStdString();
}
