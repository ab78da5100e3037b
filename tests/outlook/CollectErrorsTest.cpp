#include "base/Error.h"

#include "CollectFixture.h"

namespace {

// An error leaves the collection at once; the lists stay as far as they got.
class CollectErrors : public CollectFixture {
protected:
    void SetUp() override
    {
        CollectFixture::SetUp();
        // What the previous pass left.
        auto previous = std::make_unique<TContact>();
        previous->FullName = "From the previous pass";
        contacts.Add(std::move(previous));
        auto old = std::make_unique<TAppointment>();
        old->Subject = "From the previous pass";
        appointments.Add(std::move(old));
    }

    void useContactsOf(const char* fixture)
    {
        QFile::remove(dataDir() + "contacts.vcf");
        ASSERT_TRUE(QFile::copy(
            QString(VELLORA_FIXTURES_DIR "/collect/") + fixture + "/contacts.vcf", dataDir() + "contacts.vcf"));
    }
};

} // namespace

// Without Outlook the namespace cannot be had: the range is set and the staging
// folder emptied before that, and nothing is collected.
TEST_F(CollectErrors, WithoutOutlookAfterTheStagingFolderWasEmptied)
{
    useSubstitute = false;
    QDir().mkpath(stagingDir());
    writeFile(stagingDir() + "/old_calendar.htm", "old");
    EXPECT_THROW(collect(), Error);
    EXPECT_EQ(appointments.Count(), 0);
    EXPECT_EQ(rangeStart, encodeDateTime(2000, 12, 21, 10, 0, 0));
    EXPECT_TRUE(QDir(stagingDir()).exists());
    EXPECT_TRUE(QDir(stagingDir()).isEmpty(QDir::Files | QDir::Hidden));
    EXPECT_EQ(names(), QStringList({ "From the previous pass" }));
}

// A property that cannot be read on the third appointment: the two before it
// stay, in the order of the search; the third is not added.
TEST_F(CollectErrors, FailingAppointmentLeavesThoseBeforeItUnsorted)
{
    useFixture("week");
    log->failFolder = olFolderCalendar;
    log->failOnItem = 3;
    log->failProperty = "Location";
    recordCalls();
    EXPECT_THROW(collect(), Error);
    EXPECT_EQ(subjects(), QStringList({ "Call Oslo", "Weekly review" }));
    EXPECT_EQ(names(), QStringList({ "From the previous pass" }));
}

// A contacts folder that cannot be searched leaves the previous contacts; the
// appointments are complete and sorted.
TEST_F(CollectErrors, FailingContactSearchKeepsThePreviousContacts)
{
    useFixture("order");
    QFile::remove(dataDir() + "contacts.vcf");
    ASSERT_TRUE(QDir().mkpath(dataDir() + "contacts.vcf")); // a folder where the file must be
    EXPECT_THROW(collect(), Error);
    EXPECT_EQ(subjects(), QStringList({ "Lunch", "Yoga" }));
    EXPECT_EQ(names(), QStringList({ "From the previous pass" }));
}

// A property that cannot be read on the third contact: the two before it stay,
// unsorted; the appointments are complete and sorted.
TEST_F(CollectErrors, FailingContactLeavesThoseBeforeItUnsorted)
{
    useFixture("week");
    useContactsOf("companies");
    log->failFolder = olFolderContacts;
    log->failOnItem = 3;
    log->failProperty = "CompanyName";
    recordCalls();
    EXPECT_THROW(collect(), Error);
    EXPECT_EQ(appointments.Count(), 6);
    EXPECT_EQ(subjects().first(), "Weekly review");
    EXPECT_EQ(names(), QStringList({ "Bo Beta", "Ann Alpha" }));
}
