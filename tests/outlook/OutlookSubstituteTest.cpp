/*
 * Tests how the substitute finds its data folder, opens it and serves calendar and contact files
 * as Outlook items. The tests go from the outside in: attaching to or creating an application,
 * resolving the folder, then properties, recurrence, cancellation, logging and the shift of the
 * sample to today. Most of the later ones write files into a DataFolder, take items from its
 * application and look them up by subject or filter. Environment, time zone, date format and clock
 * are process-wide, so they are set through scoped objects before items are read.
 */
#include "base/Error.h"
#include "outlook/OutlookTestSupport.h"
#include "outlook/substitute/OutlookDataFolder.h"

#include <QFileInfo>
#include <QProcess>

using namespace outlooktest;

namespace {

// Day and month are both 1, so their order in the date format does not matter; the searches here
// run with a slash as separator.
const QString kEverything = QStringLiteral("[Start] >= \"1/1/1900\"");

// Searches with its own date format, so callers need not set one. Subjects must match exactly and
// the first match wins; with none, the test is marked failed but goes on, which leaves the null
// check to the caller.
std::shared_ptr<OutlookItem> itemNamed(const std::shared_ptr<OutlookItems>& items, const QString& subject)
{
    ScopedFormatSettings format(QStringLiteral("d/m/yyyy"), QLatin1Char('/'));
    for (const auto& item : findAll(items, kEverything))
        if (item->text(QStringLiteral("Subject")) == subject)
            return item;
    ADD_FAILURE() << "no item " << subject.toStdString();
    return nullptr;
}

} // namespace

// The substitute's data being reachable is the running instance; a folder that
// is not there, or is no folder, is none.
TEST(OutlookAttach, TheRunningInstanceIsTheReachableData)
{
    DataFolder data;
    data.putFixture(QStringLiteral("contacts.vcf"), QStringLiteral("v40.vcf"));
    {
        ScopedEnv env("VELLORA_OUTLOOK_DATA", data.path().toLocal8Bit());
        auto app = GetActiveOutlookApplication();
        ASSERT_TRUE(app);
        EXPECT_TRUE(folderItems(app, olFolderContacts)->Find(QStringLiteral("[FullName] > \"\"")));
    }
    for (const QString& missing :
        { data.path() + QStringLiteral("nothing/"), data.path() + QStringLiteral("contacts.vcf/") }) {
        ScopedEnv env("VELLORA_OUTLOOK_DATA", missing.toLocal8Bit());
        EXPECT_THROW(GetActiveOutlookApplication(), Error) << missing.toStdString();
    }
}

TEST(OutlookAttach, ANewInstanceServesTheGivenFolderAndFailsWhenItCannotBeRead)
{
    DataFolder data;
    data.putFixture(QStringLiteral("contacts.vcf"), QStringLiteral("v40.vcf"));
    {
        ScopedEnv env("VELLORA_OUTLOOK_DATA", data.path().toLocal8Bit());
        auto app = CreateOutlookApplication();
        auto first = folderItems(app, olFolderContacts)->Find(QStringLiteral("[FullName] > \"\""));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(QStringLiteral("FullName")), QStringLiteral("Łukasz Żółw"));
    }
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& unreadable : { dir.filePath(QStringLiteral("missing")), blocker.fileName() }) {
        SCOPED_TRACE(unreadable.toStdString());
        ScopedEnv env("VELLORA_OUTLOOK_DATA", unreadable.toLocal8Bit());
        // The failure has to come from creating the application, before any folder or item is
        // asked for.
        EXPECT_THROW(CreateOutlookApplication(), Error);
    }
}

// Starts this same test program again under another user, with a filter that selects the single
// test below. Whether the folder can be read is thus decided by the system's own permission check
// and not by a simulated failure.
TEST(OutlookAttach, UnreadableForAnotherUserToo)
{
    // Root reads every folder, so the permission test runs as nobody.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")) == false)
        GTEST_SKIP() << "setpriv is not installed";
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QTemporaryDir makes its directory private to the owner. Opening it to everybody lets the
    // child reach the locked folder, so that the refusal comes from that folder and not from its
    // parent.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    const QString program = QStringLiteral(VELLORA_BUILD_DIR "/tests/vellora_tests");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLORA_OUTLOOK_DATA"), locked);
    env.insert(QStringLiteral("VELLORA_EXPECT_UNREADABLE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/setpriv"),
        { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"), program,
            QStringLiteral("--gtest_filter=OutlookAttach.ChildSeesAnUnreadableFolder") });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    // A skipped test also exits with 0, so the exit code alone proves little. A skip prints "0
    // tests" here, and only a test that really ran and passed prints "1 test". After a success
    // above, the output is still unread, because that message is built only on failure.
    EXPECT_TRUE(p.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
}

TEST(OutlookAttach, ChildSeesAnUnreadableFolder)
{
    // Run by the test above as another user.
    if (qEnvironmentVariableIsEmpty("VELLORA_EXPECT_UNREADABLE"))
        GTEST_SKIP() << "runs only as the child of UnreadableForAnotherUserToo";
    EXPECT_THROW(CreateOutlookApplication(), Error);
}

TEST(OutlookDataFolder, ResolvesTheEnvironmentThenTheUsersDataThenTheSample)
{
    QTemporaryDir program, dataHome, home;
    const QString programDir = program.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(programDir + QStringLiteral("sample")));
    // Keeps the home folder of the user running the tests out of the search.
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    {
        ScopedEnv env("VELLORA_OUTLOOK_DATA", QByteArray("/somewhere/else"));
        const OutlookDataFolder f = OutlookDataFolder::resolve(programDir);
        // Nothing here creates this folder: a path from the environment is taken as named and only
        // gains a trailing slash. A missing one shows later, when the application is created.
        EXPECT_EQ(f.path, QStringLiteral("/somewhere/else/"));
        EXPECT_TRUE(f.given);
        EXPECT_FALSE(f.isSample);
    }
    // Declared after the block above, this keeps the variable unset for the rest of the test,
    // apart from the last block, which sets its own value.
    ScopedEnv noEnv("VELLORA_OUTLOOK_DATA", std::nullopt);
    {
        ScopedEnv xdg("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        OutlookDataFolder f = OutlookDataFolder::resolve(programDir);
        EXPECT_EQ(f.path, programDir + QStringLiteral("sample/")) << "no vellora/outlook folder yet";
        EXPECT_FALSE(f.given);
        EXPECT_TRUE(f.isSample);
        // Creating the folder is enough to change the answer of the next call, so resolve has to
        // look at the disk again each time.
        ASSERT_TRUE(QDir().mkpath(dataHome.filePath(QStringLiteral("vellora/outlook"))));
        f = OutlookDataFolder::resolve(programDir);
        EXPECT_EQ(f.path, dataHome.path() + QStringLiteral("/vellora/outlook/"));
        EXPECT_TRUE(f.given);
        EXPECT_FALSE(f.isSample);
    }
    {
        // A relative XDG_DATA_HOME is ignored for ~/.local/share.
        ScopedEnv xdg("XDG_DATA_HOME", QByteArray("relative/path"));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".local/share/vellora/outlook"))));
        EXPECT_EQ(OutlookDataFolder::resolve(programDir).path,
            home.path() + QStringLiteral("/.local/share/vellora/outlook/"));
    }
    {
        // The sample is known by its place, however it is named.
        ScopedEnv env("VELLORA_OUTLOOK_DATA", (programDir + QStringLiteral("./sample")).toLocal8Bit());
        EXPECT_TRUE(OutlookDataFolder::resolve(programDir).isSample);
    }
}

TEST(OutlookSubstitute, NamespaceAndFolders)
{
    DataFolder data;
    auto app = data.application();
    EXPECT_THROW(app->GetNameSpace(QStringLiteral("IMAP")), Error);
    auto ns = app->GetNameSpace(QStringLiteral("MAPI"));
    EXPECT_THROW(ns->GetDefaultFolder(6), Error);
    // Missing files are empty folders.
    ScopedFormatSettings format(QStringLiteral("d/m/yyyy"), QLatin1Char('/'));
    EXPECT_EQ(ns->GetDefaultFolder(olFolderCalendar)->Items()->Find(kEverything), nullptr);
    EXPECT_EQ(ns->GetDefaultFolder(olFolderContacts)->Items()->Find(QStringLiteral("[FullName] > \"\"")), nullptr);
    // A file that is no calendar raises from the call that reads it.
    data.put(QStringLiteral("calendar.ics"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11));
    // The same namespace gave an empty calendar a moment ago, so the file is read when Items is
    // called, not once at the start.
    EXPECT_THROW(ns->GetDefaultFolder(olFolderCalendar)->Items(), Error);
}

TEST(OutlookSubstitute, AppointmentPropertiesHaveTheirKinds)
{
    ScopedLocalZone zone;
    DataFolder data;
    data.putFixture(QStringLiteral("calendar.ics"), QStringLiteral("mapping.ics"));
    auto items = folderItems(data.application(), olFolderCalendar);
    // Duration is in minutes, so the two-day conference is 2 x 1440 = 2880, and an entry without
    // length gives 0. An empty Location is still readable text, not an error.
    const struct {
        const char* subject;
        int duration;
        bool allDay;
        int sensitivity;
        const char* location;
    } cases[] = {
        { "Budget, Q1 & <review>", 90, false, 2, "Room 4; second floor" },
        { "UTC call", 45, false, 3, "" },
        { "Conference", 2880, true, 2, "" },
        { "Holiday", 1440, true, 0, "" },
        { "Reminder", 0, false, 0, "" },
        { "UTC after the local clock change", 30, false, 0, "" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.subject);
        auto item = itemNamed(items, QString::fromUtf8(k.subject));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->integer(QStringLiteral("Duration")), k.duration);
        EXPECT_EQ(item->boolean(QStringLiteral("AllDayEvent")), k.allDay);
        EXPECT_EQ(item->integer(QStringLiteral("Sensitivity")), k.sensitivity);
        EXPECT_EQ(item->text(QStringLiteral("Location")), QString::fromUtf8(k.location));
        EXPECT_FALSE(item->boolean(QStringLiteral("IsRecurring")));
        // Both sides are the same length; the right one asks for "start" in lower case, so the
        // line fails unless property names ignore case.
        EXPECT_EQ(item->dateTime(QStringLiteral("End")) - item->dateTime(QStringLiteral("Start")),
            item->dateTime(QStringLiteral("End")) - item->dateTime(QStringLiteral("start")));
    }
    auto item = itemNamed(items, QStringLiteral("Reminder"));
    // A date travels as a plain double, so text() refuses it just as integer() refuses a subject;
    // a property the substitute does not serve raises too.
    EXPECT_EQ(item->property(QStringLiteral("Start")).typeId(), QMetaType::Double);
    EXPECT_THROW(item->property(QStringLiteral("Body")), Error);
    EXPECT_THROW(item->text(QStringLiteral("Start")), Error);
    EXPECT_THROW(item->integer(QStringLiteral("Subject")), Error);
}

TEST(OutlookSubstitute, GetOccurrenceSucceedsExactlyAtAnOccurrenceStart)
{
    ScopedLocalZone zone;
    DataFolder data;
    data.putFixture(QStringLiteral("calendar.ics"), QStringLiteral("recurrence.ics"));
    auto items = folderItems(data.application(), olFolderCalendar);
    // All times are Berlin wall clock times. On 15 March 2024 New York was already on summer time,
    // so 14:00 in Berlin is 13:00 UTC and 9:00 in New York, and only the first may match. The UTC
    // series falls at 9:00 UTC, which is 10:00 in Berlin on 30 March but 11:00 on 31 March. The
    // endless series is asked 367 days on, past a full year.
    const struct {
        const char* subject;
        TDateTime at;
        bool found;
    } cases[] = {
        { "Weekly review", at(2024, 3, 5, 10), true },
        { "Weekly review", at(2024, 3, 7, 10), true },
        { "Weekly review", at(2024, 3, 6, 10), false }, // a Wednesday
        { "Weekly review", at(2024, 3, 14, 10), false }, // EXDATE
        { "Weekly review", at(2024, 3, 19, 10), false }, // moved away ...
        { "Weekly review", at(2024, 3, 20, 15, 30), true }, // ... to here
        { "Weekly review", at(2024, 3, 28, 10), true }, // after New York's change, before ours
        { "Weekly review", at(2024, 4, 2, 10), false }, // after UNTIL
        { "Weekly review", at(2024, 3, 5, 10, 0, 1), false }, // to the second
        { "Extra dates in New York", at(2024, 3, 15, 14), true },
        { "Extra dates in New York", at(2024, 3, 15, 9), false },
        { "Extra dates in New York", at(2024, 3, 15, 13), false },
        { "Daily in UTC across the clock change", at(2024, 3, 31, 11), true },
        { "Daily in UTC across the clock change", at(2024, 3, 31, 10), false },
        { "First start excluded", at(2024, 3, 4, 8), false },
        { "First start excluded", at(2024, 3, 5, 8), true },
        { "Two dates", at(2024, 4, 5, 14), true },
        { "Daily with one cancelled", at(2024, 3, 5, 7), false },
        { "Endless daily", at(2024, 3, 1, 8, 30) + 367, true },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.subject) + " " + shown(k.at));
        auto item = itemNamed(items, QString::fromUtf8(k.subject));
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->boolean(QStringLiteral("IsRecurring")));
        EXPECT_EQ(hasOccurrenceAt(*item, k.at), k.found);
    }
}

TEST(OutlookSubstitute, ProbesBuiltFromHalfHoursMeetTheirOccurrence)
{
    ScopedLocalZone zone;
    DataFolder data;
    data.putFixture(QStringLiteral("calendar.ics"), QStringLiteral("recurrence.ics"));
    auto items = folderItems(data.application(), olFolderCalendar);
    // The collection's probing: from the start day's 12:30 in steps of 1/48 day.
    auto firstProbeHit = [](OutlookItem& item) -> std::optional<TDateTime> {
        // Adding a half hour here and taking it off again leaves t at noon, give or take rounding,
        // so the first probe in the loop is 12:30.
        TDateTime t = dateOf(item.dateTime(QStringLiteral("Start"))) + 0.5 + 1.0 / 48;
        t -= 1.0 / 48;
        // Up to 367 days of half hours, 17616 probes. 1/48 has no exact binary form, so rounding
        // errors can build up from step to step, and GetOccurrence has to match to the second and
        // not bit for bit.
        for (int i = 0; i < 367 * 48; ++i) {
            t += 1.0 / 48;
            if (hasOccurrenceAt(item, t))
                return t;
        }
        return std::nullopt;
    };
    // Probing begins after midday on the start day, so a morning start is missed that day. The
    // weekly review starts on 5 March at 10:00 and is first met on 7 March. The endless series
    // starts on 1 March at 8:30 and is met 40 steps after 12:30, on 2 March at 8:30.
    const struct {
        const char* subject;
        std::optional<TDateTime> expected;
    } cases[] = {
        { "Afternoon series whose morning start is excluded", at(2024, 3, 5, 14, 30) },
        { "First start excluded", at(2024, 3, 5, 8) },
        { "Daily in UTC across the clock change", at(2024, 3, 30, 10) },
        { "Weekly review", at(2024, 3, 7, 10) },
        { "Endless daily", at(2024, 3, 2, 8, 30) },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.subject);
        auto item = itemNamed(items, QString::fromUtf8(k.subject));
        ASSERT_TRUE(item);
        const std::optional<TDateTime> hit = firstProbeHit(*item);
        ASSERT_EQ(hit.has_value(), k.expected.has_value());
        if (hit) {
            EXPECT_EQ(shown(*hit), shown(*k.expected));
        }
    }
}

// A cancelled entry is not served, as a cancelled occurrence is not; entries
// that are only tentative or confirmed are.
TEST(OutlookSubstitute, CancelledSingleEntriesAreNotServed)
{
    DataFolder data;
    data.put(QStringLiteral("calendar.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Dentist\r\nSTATUS:CANCELLED\r\nDTSTART:20240304T090000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Lunch\r\nSTATUS:TENTATIVE\r\nDTSTART:20240304T120000\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:Review\r\nSTATUS:CONFIRMED\r\nDTSTART:20240304T140000\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    ScopedFormatSettings format(QStringLiteral("d/m/yyyy"), QLatin1Char('/'));
    QStringList found;
    for (const auto& item : findAll(folderItems(data.application(), olFolderCalendar), kEverything))
        found << item->text(QStringLiteral("Subject"));
    // Comparing the whole list shows that Dentist is gone and that the other two keep their order.
    EXPECT_EQ(found, (QStringList { QStringLiteral("Lunch"), QStringLiteral("Review") }));
}

TEST(OutlookSubstitute, ContactsAreFoundByFullNameInFileOrder)
{
    DataFolder data;
    data.putFixture(QStringLiteral("contacts.vcf"), QStringLiteral("v30.vcf"));
    auto items = folderItems(data.application(), olFolderContacts);
    QStringList found;
    for (const auto& item : findAll(items, QStringLiteral("[FullName] > \"\"")))
        found << item->text(QStringLiteral("MessageClass")) + QLatin1Char(' ') + item->text(QStringLiteral("fullname"));
    // The card without FN is not found.
    EXPECT_EQ(found,
        (QStringList { QStringLiteral("IPM.Contact Anna Smith"), QStringLiteral("IPM.DistList Sales team"),
            QStringLiteral("IPM.Contact Folded Name Over Two Lines") }));
    auto anna = items->Find(QStringLiteral("[CompanyName] = \"ACME, INC.\""));
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->text(QStringLiteral("Email3Address")), QStringLiteral("anna@home.example"));
    EXPECT_THROW(anna->GetRecurrencePattern(), Error);
    EXPECT_THROW(anna->text(QStringLiteral("Start")), Error);
}

TEST(OutlookSubstitute, PassedOverEntriesAreLogged)
{
    ScopedLocalZone zone;
    // Must be in place before the files are read, since the warnings are written during reading.
    ScopedLog log;
    DataFolder data;
    data.putFixture(QStringLiteral("calendar.ics"), QStringLiteral("bad_entries.ics"));
    data.putFixture(QStringLiteral("contacts.vcf"), QStringLiteral("truncated.vcf"));
    auto app = data.application();
    ScopedFormatSettings format(QStringLiteral("d/m/yyyy"), QLatin1Char('/'));
    EXPECT_EQ(findAll(folderItems(app, olFolderCalendar), kEverything).size(), size_t(4));
    EXPECT_EQ(findAll(folderItems(app, olFolderContacts), QStringLiteral("[FullName] > \"\"")).size(), size_t(1));
    const QString text = log.text();
    // Each expected text runs to its line end, so the whole message is checked and not just its
    // beginning; what stands before the level on the line is left open.
    for (const char* line : { " Warning: calendar.ics: entry 1 \"No start\" passed over: no DTSTART\r\n",
             " Warning: calendar.ics: unknown time zone \"Mars/Olympus Mons\"; its times are taken as written\r\n",
             " Warning: contacts.vcf: the card begun on line 5 has no end; passed over\r\n" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

TEST(OutlookSubstitute, OnlyTheBundledSampleMovesToToday)
{
    ScopedLocalZone zone;
    ScopedFormatSettings format(QStringLiteral("d/m/yyyy"), QLatin1Char('/'));
    ScopedClock clock(at(2025, 6, 12, 10)); // a Thursday; the file's first day is Friday 1 March 2024
    // The shift is 468 days, which is 66 weeks and 6 days, so weekdays change as well: a Tuesday
    // lands on a Monday. Moving the dates but leaving BYDAY alone would therefore lose
    // occurrences.
    const int shift = int(at(2025, 6, 12) - at(2024, 3, 1));

    QTemporaryDir program;
    const QString programDir = program.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(programDir + QStringLiteral("sample")));
    QFile::copy(fixture(QStringLiteral("recurrence.ics")), programDir + QStringLiteral("sample/calendar.ics"));
    DataFolder own;
    own.putFixture(QStringLiteral("calendar.ics"), QStringLiteral("recurrence.ics"));

    QTemporaryDir emptyDataHome;
    ScopedEnv noEnv("VELLORA_OUTLOOK_DATA", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", emptyDataHome.path().toLocal8Bit());
    const OutlookDataFolder sample = OutlookDataFolder::resolve(programDir);
    ASSERT_TRUE(sample.isSample);
    auto sampleItems = folderItems(std::make_shared<OutlookSubstituteApplication>(sample), olFolderCalendar);
    auto ownItems = folderItems(own.application(), olFolderCalendar);

    auto endless = itemNamed(sampleItems, QStringLiteral("Endless daily"));
    // The clock stands at 10:00, yet the entry at 8:30 lands on the same day: the shift counts
    // whole days and leaves the time of day alone.
    EXPECT_EQ(shown(endless->dateTime(QStringLiteral("Start"))), shown(at(2025, 6, 12, 8, 30)));
    EXPECT_EQ(shown(itemNamed(ownItems, QStringLiteral("Endless daily"))->dateTime(QStringLiteral("Start"))),
        shown(at(2024, 3, 1, 8, 30)));

    // Every date of the series moves alike: start, BYDAY, EXDATE, RECURRENCE-ID, UNTIL.
    auto weekly = itemNamed(sampleItems, QStringLiteral("Weekly review"));
    const TDateTime start = weekly->dateTime(QStringLiteral("Start"));
    EXPECT_EQ(shown(start), shown(at(2024, 3, 5, 10) + shift));
    const struct {
        TDateTime original;
        bool found;
    } cases[] = {
        { at(2024, 3, 5, 10), true },
        { at(2024, 3, 7, 10), true },
        { at(2024, 3, 6, 10), false },
        { at(2024, 3, 14, 10), false },
        { at(2024, 3, 19, 10), false },
        { at(2024, 3, 20, 15, 30), true },
        { at(2024, 3, 28, 10), true },
        { at(2024, 4, 2, 10), false },
    };
    // The rows give the dates before the shift. The EXDATE of 14 March is looked for on 25 June
    // 2025, and the occurrence moved to 20 March on 1 July at 15:30.
    for (const auto& k : cases) {
        SCOPED_TRACE(shown(k.original));
        EXPECT_EQ(hasOccurrenceAt(*weekly, k.original + shift), k.found);
    }
}
