#include "CollectFixture.h"
#include "OutlookTestSupport.h"

namespace {

using CollectOccurrences = CollectFixture;

// "key | subject | end | location" of each record, in list order.
QStringList records(const TAppointmentList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) {
        const TAppointment* a = list.Item(i);
        out << a->SortKey + " | " + a->Subject + " | " + a->EndTimeText + " | " + a->Location
                + (a->AllDayEvent ? " | all day" : "");
    }
    return out;
}

} // namespace

// The clock stands at Thursday 21 December 2000, 10:00; seven days give the
// starts from 21 December, 00:00 to 28 December, 00:00.
TEST_F(CollectOccurrences, EveryOccurrenceInTheRangeAtItsOwnTime)
{
    useFixture("occurrences");
    days = "7";
    choices.showAllOccurrences = true;
    ASSERT_TRUE(collect());
    const QStringList expected = {
        // Begun two days before the range, the fair is on the two dates it still
        // covers; the night flight, begun the evening before, is not recorded.
        "2000-12-21,00:00:00 | Trade fair | 00:00:00 |  | all day",
        // Equal starts stand in file order: the single entry comes first here.
        "2000-12-21,09:00:00 | Early call | 09:10:00 | ",
        // Begun the year before, the daily series is on every date but the
        // excluded 22nd and the cancelled 27th.
        "2000-12-21,09:00:00 | Stand-up | 09:15:00 | Room 1",
        "2000-12-21,14:00:00 | One-to-one | 15:00:00 | ",
        "2000-12-22,00:00:00 | Trade fair | 00:00:00 |  | all day",
        "2000-12-23,09:00:00 | Stand-up | 09:15:00 | Room 1",
        // Crossing midnight, it stays one record on its start date.
        "2000-12-23,22:00:00 | Late show | 02:00:00 | ",
        // Three days of holidays, on each of their dates.
        "2000-12-24,00:00:00 | Holidays | 00:00:00 |  | all day",
        "2000-12-24,09:00:00 | Stand-up | 09:15:00 | Room 1",
        "2000-12-25,00:00:00 | Holidays | 00:00:00 |  | all day",
        "2000-12-25,09:00:00 | Stand-up | 09:15:00 | Room 1",
        "2000-12-26,00:00:00 | Holidays | 00:00:00 |  | all day",
        "2000-12-26,09:00:00 | Stand-up | 09:15:00 | Room 1",
        // Tuesday's one-to-one moved to Wednesday: there only, with its own texts.
        "2000-12-27,16:30:00 | One-to-one (moved) | 17:00:00 | Cafe",
    };
    EXPECT_EQ(records(appointments), expected);
    const TAppointment* moved = appointment("One-to-one (moved)");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Duration, 30);
    EXPECT_EQ(moved->LongDateText, "Wednesday 27. December 2000");
    EXPECT_EQ(status.panelText(1), "Sorting 14 Appointments");
}

TEST_F(CollectOccurrences, LeftAsTheyComeTheSearchGivesEachEntryOnce)
{
    useFixture("occurrences");
    days = "7";
    ASSERT_TRUE(collect());
    // The series begun before the range is not found; the weekly one began in
    // November, before the range too; the holidays show on their first date,
    // the fair begun before the range not at all.
    const QStringList expected = {
        "2000-12-21,09:00:00 | Early call | 09:10:00 | ",
        "2000-12-23,22:00:00 | Late show | 02:00:00 | ",
        "2000-12-24,00:00:00 | Holidays | 00:00:00 |  | all day",
    };
    EXPECT_EQ(records(appointments), expected);
}

TEST_F(CollectOccurrences, ThursdayAndTuesdayOfAWeeklySeries)
{
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:w\r\nDTSTART:20001205T080000\r\n"
        "DTEND:20001205T083000\r\nRRULE:FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20001228T235959\r\nSUMMARY:Gym\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    days = "14";
    choices.showAllOccurrences = true;
    ASSERT_TRUE(collect());
    EXPECT_EQ(keys(), QStringList({ "2000-12-21,08:00:00", "2000-12-26,08:00:00", "2000-12-28,08:00:00" }));
}

// New York changes its clock three weeks before Berlin: a series at 09:00 there
// is at 15:00, then 14:00, then 15:00 again in Berlin.
TEST_F(CollectOccurrences, ASeriesInAnotherZoneAcrossItsClockChange)
{
    outlooktest::ScopedLocalZone berlin;
    setClockForTesting([] { return encodeDateTime(2024, 3, 1, 10, 0, 0); });
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:ny\r\n"
        "DTSTART;TZID=America/New_York:20240101T090000\r\nDTEND;TZID=America/New_York:20240101T100000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=MO\r\nSUMMARY:New York call\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    days = "35";
    choices.showAllOccurrences = true;
    ASSERT_TRUE(collect());
    const QStringList expected = {
        "2024-03-04,15:00:00 | New York call | 16:00:00 | ",
        "2024-03-11,14:00:00 | New York call | 15:00:00 | ",
        "2024-03-18,14:00:00 | New York call | 15:00:00 | ",
        "2024-03-25,14:00:00 | New York call | 15:00:00 | ",
        "2024-04-01,15:00:00 | New York call | 16:00:00 | ",
    };
    EXPECT_EQ(records(appointments), expected);
}

// Private and confidential entries alike: as they are, as busy, or not at all;
// their texts reach no status text once hidden.
TEST_F(CollectOccurrences, PrivateEntriesByTheirChoice)
{
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:d\r\nDTSTART:20001221T110000\r\nDTEND:20001221T120000\r\nSUMMARY:Doctor\r\n"
        "LOCATION:Clinic\r\nCLASS:PRIVATE\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:l\r\nDTSTART:20001222T090000\r\nDTEND:20001222T093000\r\nSUMMARY:Lawyer\r\n"
        "LOCATION:Office\r\nCLASS:CONFIDENTIAL\r\nRRULE:FREQ=DAILY;COUNT=2\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:p\r\nDTSTART:20001221T130000\r\nDTEND:20001221T140000\r\nSUMMARY:Lunch\r\n"
        "LOCATION:Canteen\r\nCLASS:PUBLIC\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    const struct {
        EntryChoices::Privacy choice;
        bool everyOccurrence;
        QStringList expected;
    } cases[] = {
        { EntryChoices::PublishAsTheyAre, false,
            { "2000-12-21,11:00:00 | Doctor | 12:00:00 | Clinic", "2000-12-21,13:00:00 | Lunch | 14:00:00 | Canteen",
                "2000-12-22,09:00:00 | Lawyer |  | Office" } },
        { EntryChoices::ShowOnlyAsBusy, false,
            { "2000-12-21,11:00:00 | Private appointment | 12:00:00 | ",
                "2000-12-21,13:00:00 | Lunch | 14:00:00 | Canteen",
                "2000-12-22,09:00:00 | Private appointment |  | " } },
        { EntryChoices::ShowOnlyAsBusy, true,
            { "2000-12-21,11:00:00 | Private appointment | 12:00:00 | ",
                "2000-12-21,13:00:00 | Lunch | 14:00:00 | Canteen",
                "2000-12-22,09:00:00 | Private appointment | 09:30:00 | ",
                "2000-12-23,09:00:00 | Private appointment | 09:30:00 | " } },
        { EntryChoices::LeaveOut, false, { "2000-12-21,13:00:00 | Lunch | 14:00:00 | Canteen" } },
        { EntryChoices::LeaveOut, true, { "2000-12-21,13:00:00 | Lunch | 14:00:00 | Canteen" } },
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(int(c.choice)) + (c.everyOccurrence ? " every occurrence" : "");
        choices.privateEntries = c.choice;
        choices.showAllOccurrences = c.everyOccurrence;
        status = RecordingStatusSink();
        ASSERT_TRUE(collect()) << what;
        EXPECT_EQ(records(appointments), c.expected) << what;
        if (c.choice == EntryChoices::PublishAsTheyAre)
            continue;
        const QString shown = status.history().join('\n');
        for (const char* secret : { "Doctor", "Clinic", "Lawyer", "Office" })
            EXPECT_FALSE(shown.contains(secret)) << what << ": " << secret;
        EXPECT_TRUE(shown.contains("Appointment :Private appointment")) << what;
    }
}

// A changed occurrence keeps its own class: a private one of a public series
// is hidden alone, and a private series' public one shows its own texts.
TEST_F(CollectOccurrences, AChangedOccurrenceHasItsOwnClass)
{
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:t\r\nDTSTART:20001221T120000\r\nDTEND:20001221T130000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
        "SUMMARY:Team lunch\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:t\r\nRECURRENCE-ID:20001222T120000\r\nDTSTART:20001222T120000\r\n"
        "DTEND:20001222T130000\r\nSUMMARY:Lunch with the lawyer\r\nCLASS:PRIVATE\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20001221T080000\r\nDTEND:20001221T083000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
        "SUMMARY:Therapy\r\nCLASS:CONFIDENTIAL\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:c\r\nRECURRENCE-ID:20001222T080000\r\nDTSTART:20001222T080000\r\n"
        "DTEND:20001222T083000\r\nSUMMARY:Open day\r\nCLASS:PUBLIC\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    choices.showAllOccurrences = true;
    const struct {
        EntryChoices::Privacy choice;
        QStringList expected;
    } cases[] = {
        { EntryChoices::ShowOnlyAsBusy,
            { "2000-12-21,08:00:00 | Private appointment | 08:30:00 | ",
                "2000-12-21,12:00:00 | Team lunch | 13:00:00 | ", "2000-12-22,08:00:00 | Open day | 08:30:00 | ",
                "2000-12-22,12:00:00 | Private appointment | 13:00:00 | " } },
        { EntryChoices::LeaveOut,
            { "2000-12-21,12:00:00 | Team lunch | 13:00:00 | ", "2000-12-22,08:00:00 | Open day | 08:30:00 | " } },
    };
    for (const auto& c : cases) {
        choices.privateEntries = c.choice;
        ASSERT_TRUE(collect());
        EXPECT_EQ(records(appointments), c.expected) << int(c.choice);
    }
}

// The recorded calls stay those of the search as it was: the choices as they
// come ask nothing more of Outlook.
TEST_F(CollectOccurrences, AsTheyComeTheSameCallsAreMade)
{
    useFixture("occurrences");
    days = "7";
    recordCalls();
    ASSERT_TRUE(collect());
    const QStringList asTheyCome = log->calls;
    EXPECT_FALSE(asTheyCome.join('\n').contains("FindOccurrences"));

    log->calls.clear();
    choices.showAllOccurrences = true;
    ASSERT_TRUE(collect());
    EXPECT_TRUE(log->calls.contains("FindOccurrences([Start] <= \"28-12-2000\" and [End] >= \"21-12-2000\")"))
        << log->calls.join('\n').toStdString();
    EXPECT_FALSE(log->calls.join('\n').contains("GetOccurrence")) << "no probing";
}

// The calendar file's own warnings name a private entry by its position alone
// once private entries are hidden; as they come, by its subject too.
TEST_F(CollectOccurrences, HiddenPrivateEntriesStayOutOfTheLog)
{
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Doctor\r\nCLASS:CONFIDENTIAL\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:m\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    for (const auto choice : { EntryChoices::PublishAsTheyAre, EntryChoices::ShowOnlyAsBusy, EntryChoices::LeaveOut }) {
        outlooktest::ScopedLog log;
        choices.privateEntries = choice;
        ASSERT_TRUE(collect());
        const QString text = log.text();
        EXPECT_TRUE(text.contains("entry 2 \"Meeting\" passed over: no DTSTART")) << text.toStdString();
        if (choice == EntryChoices::PublishAsTheyAre)
            EXPECT_TRUE(text.contains("entry 1 \"Doctor\" passed over: no DTSTART")) << text.toStdString();
        else
            EXPECT_TRUE(text.contains("entry 1 passed over: no DTSTART") && !text.contains("Doctor"))
                << text.toStdString();
    }
}

// An RDATE given as a period lasts that period, by its end or its duration;
// the other occurrences last as long as the series.
TEST_F(CollectOccurrences, AnRDatePeriodLastsThatPeriod)
{
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:p\r\nDTSTART:20001221T090000\r\n"
        "DTEND:20001221T093000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
        "RDATE;VALUE=PERIOD:20001222T140000/20001222T170000,20001223T080000/PT2H15M\r\n"
        "RDATE:20001226T120000\r\nSUMMARY:Workshop\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    days = "14";
    choices.showAllOccurrences = true;
    ASSERT_TRUE(collect());
    EXPECT_EQ(records(appointments),
        QStringList({ "2000-12-21,09:00:00 | Workshop | 09:30:00 | ", "2000-12-22,14:00:00 | Workshop | 17:00:00 | ",
            "2000-12-23,08:00:00 | Workshop | 10:15:00 | ", "2000-12-26,12:00:00 | Workshop | 12:30:00 | ",
            "2000-12-28,09:00:00 | Workshop | 09:30:00 | " }));
    QList<int> durations;
    for (int i = 0; i < appointments.Count(); ++i)
        durations << appointments.Item(i)->Duration;
    EXPECT_EQ(durations, QList<int>({ 30, 180, 135, 30, 30 }));
}
