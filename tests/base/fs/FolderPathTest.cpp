/*
 * Runs both functions over one table, so they must agree: a slash is added unless the text is
 * empty or already ends in one. A final backslash does not count, and gets a slash after it.
 */
#include "base/fs/FolderPath.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(TrailingSeparators, AppendedOnceAndNeverToAnEmptyText)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "", "" },
        { "/", "/" },
        { "zun", "zun/" },
        { "zun/", "zun/" },
        { "/srv/zun", "/srv/zun/" },
        { "a\\b\\", "a\\b\\/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(EnsureTrailingSlash(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
        EXPECT_EQ(AddTrailingBackslash(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

} // namespace
