/*
 * Checks the calendar and contacts shipped in assets/sample as the substitute serves them. The
 * first test pins the clock, settles the folder through resolve with no environment override and
 * an empty data home, and expects the calendar moved so that its first entry falls on the pinned
 * day. The second serves a copy of the calendar from an ordinary folder and expects the dates as
 * written. Both rely on the scoped settings staying alive while items are read.
 */
#include "formats/icalendar/CalendarEntry.h"
#include "outlook/OutlookTestSupport.h"
#include "outlook/substitute/OutlookDataFolder.h"

using namespace outlooktest;

namespace {

// The build's program folder layout, taken from the source tree: assets/ is what
// lies beside the executable.
const QString kProgramDir = QStringLiteral(VELLORA_SOURCE_DIR "/assets/");

} // namespace

TEST(OutlookSample, TheBundledFortnightBeginsToday)
{
    ScopedLocalZone zone;
    ScopedFormatSettings format(QStringLiteral("dd-mm-yyyy"), QLatin1Char('-'));
    const TDateTime today = at(2026, 1, 7); // a Wednesday; the file begins on a Monday
    ScopedClock clock(today + 8.0 / 24);
    QTemporaryDir emptyDataHome;
    ScopedEnv noEnv("VELLORA_OUTLOOK_DATA", std::nullopt);
    // An empty data home has no vellora/outlook in it, so resolve falls through to the sample
    // whatever the user running the test keeps there.
    ScopedEnv xdg("XDG_DATA_HOME", emptyDataHome.path().toLocal8Bit());

    const OutlookDataFolder folder = OutlookDataFolder::resolve(kProgramDir);
    ASSERT_TRUE(folder.isSample);
    auto app = std::make_shared<OutlookSubstituteApplication>(folder);

    // The collection's own filter over fourteen days finds every entry once.
    auto calendar = folderItems(app, olFolderCalendar);
    // The filter dates are written in the dd-mm-yyyy form set above. The size is asserted before
    // found[0] is used below.
    const auto found = findAll(calendar, QStringLiteral("[Start] >= \"07-01-2026\" and [Start] <= \"21-01-2026\""));
    ASSERT_EQ(found.size(), size_t(15));
    EXPECT_EQ(shown(found[0]->dateTime(QStringLiteral("Start"))), shown(today + encodeTime(9, 15, 0, 0)));

    int recurring = 0, allDay = 0, privateOnes = 0, withMarkup = 0, outsideHours = 0;
    QHash<qint64, int> perMinute;
    for (const auto& item : found) {
        const TDateTime start = item->dateTime(QStringLiteral("Start"));
        const QString subject = item->text(QStringLiteral("Subject"));
        if (item->boolean(QStringLiteral("IsRecurring"))) {
            ++recurring;
            EXPECT_TRUE(hasOccurrenceAt(*item, start)) << subject.toStdString();
        }
        allDay += item->boolean(QStringLiteral("AllDayEvent"));
        privateOnes += item->integer(QStringLiteral("Sensitivity")) == 2;
        withMarkup += subject.contains(QLatin1Char('&')) || subject.contains(QLatin1Char('<'));
        // The fraction of the day in hours, so 9:15 gives 9.25; entries before 8:00 or from 18:00
        // on count as outside.
        const double hour = (start - dateOf(start)) * 24;
        outsideHours += !item->boolean(QStringLiteral("AllDayEvent")) && (hour < 8 || hour >= 18);
        // Starts are grouped by whole minute, and the check after the loop wants a minute shared
        // by exactly two entries.
        ++perMinute[localSecondOf(start) / 60];
    }
    EXPECT_EQ(recurring, 2);
    EXPECT_GE(allDay, 1);
    EXPECT_GE(privateOnes, 1);
    EXPECT_GE(withMarkup, 3);
    EXPECT_GE(outsideHours, 2);
    EXPECT_TRUE(std::any_of(perMinute.cbegin(), perMinute.cend(), [](int n) { return n == 2; }));

    // The excluded and the moved occurrence move with the rest.
    auto standUp = found[0];
    // Counted from the first start, day 3 is 10 January and still has its 9:15 occurrence, while
    // day 4, 11 January, is the excluded one.
    EXPECT_TRUE(hasOccurrenceAt(*standUp, today + 3 + encodeTime(9, 15, 0, 0)));
    EXPECT_FALSE(hasOccurrenceAt(*standUp, today + 4 + encodeTime(9, 15, 0, 0)));
    std::shared_ptr<OutlookItem> weekly;
    for (const auto& item : found)
        if (item->text(QStringLiteral("Subject")).startsWith(QLatin1String("Weekly planning")))
            weekly = item;
    ASSERT_TRUE(weekly);
    // On 15 January the 11:00 occurrence has moved to 16:00; 17 January keeps 11:00.
    EXPECT_FALSE(hasOccurrenceAt(*weekly, today + 8 + encodeTime(11, 0, 0, 0)));
    EXPECT_TRUE(hasOccurrenceAt(*weekly, today + 8 + encodeTime(16, 0, 0, 0)));
    EXPECT_TRUE(hasOccurrenceAt(*weekly, today + 10 + encodeTime(11, 0, 0, 0)));

    // A dozen people, one group; the card without a name is not found.
    auto contacts = folderItems(app, olFolderContacts);
    const auto people = findAll(contacts, QStringLiteral("[FullName] > \"\""));
    EXPECT_EQ(people.size(), size_t(13));
    int groups = 0;
    QSet<QString> companies;
    bool nonAscii = false;
    for (const auto& p : people) {
        groups += p->text(QStringLiteral("MessageClass")) == QLatin1String("IPM.DistList");
        companies.insert(p->text(QStringLiteral("CompanyName")));
        for (const QChar c : p->text(QStringLiteral("FullName")))
            nonAscii = nonAscii || c.unicode() > 127;
    }
    EXPECT_EQ(groups, 1);
    EXPECT_GE(companies.size(), 5);
    EXPECT_TRUE(nonAscii);
}

TEST(OutlookSample, TheSameFilesElsewhereStandAsWritten)
{
    ScopedLocalZone zone;
    ScopedFormatSettings format(QStringLiteral("dd-mm-yyyy"), QLatin1Char('-'));
    ScopedClock clock(at(2026, 1, 7, 8));
    ScopedEnv env("VELLORA_OUTLOOK_DATA", (kProgramDir + QStringLiteral("../assets/sample")).toLocal8Bit());
    DataFolder own;
    // The copy goes to a folder that is not the sample, and application() passes isSample as
    // false, so nothing is shifted: the first start stays 4 March 2024, 9:15.
    own.put(QStringLiteral("calendar.ics"), fixtureBytes(QStringLiteral("../../../assets/sample/calendar.ics")));
    auto items = folderItems(own.application(), olFolderCalendar);
    auto first = items->Find(QStringLiteral("[Start] >= \"01-01-1900\""));
    ASSERT_TRUE(first);
    EXPECT_EQ(shown(first->dateTime(QStringLiteral("Start"))), shown(at(2024, 3, 4, 9, 15)));
    // Named through the environment, the program folder's sample is still the sample.
    EXPECT_TRUE(OutlookDataFolder::resolve(kProgramDir).isSample);
}
