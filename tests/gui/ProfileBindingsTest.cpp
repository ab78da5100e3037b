#include "gui/profile/ProfileBindings.h"
#include "settings/Profile.h"
#include "settings/ProfileHive.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

// The window's table binds every stored value, in the store's reading order:
// the tests' snapshots of the controls follow the same order.
TEST(ProfileBindings, TheTableIsTheReadingOrder)
{
    QStringList names;
    for (const ProfileBinding& row : profileBindings())
        names << row.name;
    EXPECT_EQ(names, kReadOrder);
    QStringList fields;
    for (const ProfileField& row : profileFields())
        fields << row.name;
    EXPECT_EQ(names, fields);
}
