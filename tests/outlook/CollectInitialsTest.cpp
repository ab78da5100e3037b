#include "CollectFixture.h"

namespace {

using CollectInitials = CollectFixture;

} // namespace

// The placeholder in any letter case is refused, and so are initials that leave
// no name for the staging folder (it would be the program folder itself, whose
// images, log and hive the emptying would delete). A refusal changes nothing.
TEST_F(CollectInitials, RefusedInitialsChangeNothing)
{
    const char* refused[] = { "default", "DEFAULT", "Default", "dEfAuLt", "", "   ", "../", "-._/" };
    useFixture("order");
    writeFile(programDir() + "calendar.gif", "GIF89a");
    writeFile(programDir() + "Log.txt", "log");
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        initials = QString::fromUtf8(text);
        refusals = 0;
        appointments.Clear();
        appointments.Add(std::make_unique<TAppointment>());
        recordCalls();
        EXPECT_FALSE(collect());
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(appointments.Count(), 1);
        EXPECT_EQ(rangeStart, 0);
        EXPECT_TRUE(log->calls.isEmpty());
        EXPECT_TRUE(QFile::exists(programDir() + "calendar.gif"));
        EXPECT_TRUE(QFile::exists(programDir() + "Log.txt"));
        EXPECT_FALSE(QDir(programDir() + "default").exists());
    }
}

// Accepted initials name the staging folder after the name rule; it is emptied
// of files (its subfolders stay) and created when missing.
TEST_F(CollectInitials, AcceptedInitialsEmptyAndCreateTheStagingFolder)
{
    const struct {
        const char* typed;
        const char* folder;
    } cases[] = {
        { "default ", "default" },
        { "IK", "ik" },
        { "I.K.", "ik" },
        { "defaults", "defaults" },
    };
    useFixture("order");
    writeFile(programDir() + "Log.txt", "log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString staging = programDir() + c.folder;
        QDir().mkpath(staging + "/keep");
        writeFile(staging + "/old_calendar.htm", "old");
        writeFile(staging + "/.hidden", "old");
        initials = QString::fromUtf8(c.typed);
        refusals = 0;
        EXPECT_TRUE(collect());
        EXPECT_EQ(refusals, 0);
        EXPECT_EQ(
            QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({ "keep" }));
        EXPECT_TRUE(QFile::exists(programDir() + "Log.txt"));
        QDir(staging).removeRecursively();
    }

    // Missing, the folder is made with its parents.
    initials = "ik";
    QDir(programDir()).removeRecursively();
    EXPECT_TRUE(collect());
    EXPECT_TRUE(QDir(programDir() + "ik").exists());
}
