#include "app/ProfileBindings.h"
#include "settings/ProfileHive.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

// The table is the one list of profile values: the tests' snapshots of the
// controls follow the same order, and the one value written out of order
// names a value that exists.
TEST(ProfileBindings, TheTableIsTheReadingOrder)
{
    QStringList names;
    for (const ProfileBinding& row : profileBindings()) {
        names << row.name;
        if (row.writtenAfter) {
            const auto& table = profileBindings();
            EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const ProfileBinding& other) {
                return qstrcmp(other.name, row.writtenAfter) == 0;
            })) << row.name;
        }
    }
    EXPECT_EQ(names, kReadOrder);
    EXPECT_EQ(profileValuesToRead().size(), profileBindings().size());
}
