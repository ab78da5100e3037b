#include "publish/PassNames.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

// Every name of a pass from the fields' texts: the initials and the web
// password pass the name rule, the folders get their final "/" once.
TEST(PassNames, DerivedFromTheFieldsTexts)
{
    const PassNames typed = passNames({ .stagingRoot = "/opt/vellora/",
        .initials = "../J.D",
        .webPassword = "Sec-ret7",
        .uploadDir = "/web",
        .serverRoot = "/srv/share" });
    EXPECT_EQ(typed.initials, "jd");
    EXPECT_EQ(typed.stagingFolder, "/opt/vellora/jd/");
    EXPECT_EQ(typed.remoteUserFolder, "/web/zun/jd/");
    EXPECT_EQ(typed.remoteSharedFolder, "/web/zun/");
    EXPECT_EQ(typed.fileServerRoot, "/srv/share/");
    EXPECT_EQ(typed.fileServerFolder, "/srv/share/jd/");
    EXPECT_EQ(typed.pagePrefix, "secret7");

    // Folders given with their "/" keep one; an empty upload folder is the
    // account's home, an empty web password no prefix.
    const PassNames given = passNames({ .stagingRoot = "/opt/vellora/",
        .initials = "ab",
        .webPassword = "",
        .uploadDir = "",
        .serverRoot = "/srv/share/" });
    EXPECT_EQ(given.remoteUserFolder, "zun/ab/");
    EXPECT_EQ(given.remoteSharedFolder, "zun/");
    EXPECT_EQ(given.fileServerRoot, "/srv/share/");
    EXPECT_EQ(given.fileServerFolder, "/srv/share/ab/");
    EXPECT_EQ(given.pagePrefix, "");
}
