#include "base/Error.h"
#include "pages/DateHelpers.h"

#include "CollectFixture.h"

namespace {

using CollectCalendar = CollectFixture;

const QStringList kContactFields = {
    "FullName",
    "FirstName",
    "LastName",
    "CompanyName",
    "CompanyAndFullName",
    "FullNameAndCompany",
    "JobTitle",
    "Email1Address",
    "Email2Address",
    "Email3Address",
    "ISDNNumber",
    "OtherTelephoneNumber",
    "OtherFaxNumber",
    "CallbackTelephoneNumber",
    "CompanyMainTelephoneNumber",
    "AssistantTelephoneNumber",
    "BusinessTelephoneNumber",
    "Business2TelephoneNumber",
    "BusinessFaxNumber",
    "BusinessAddress",
    "BusinessAddressCity",
    "HomeTelephoneNumber",
    "Home2TelephoneNumber",
    "HomeFaxNumber",
    "HomeAddress",
    "HomeAddressPostalCode",
    "HomeAddressCity",
    "CarTelephoneNumber",
    "MobileTelephoneNumber",
    "Subject",
};

TDateTime at(int year, int month, int day, int hour, int minute)
{
    return encodeDateTime(year, month, day, hour, minute, 0);
}

// The GetOccurrence calls of each recurring item, item by item.
QList<QStringList> probesPerItem(const OutlookCallLog& log)
{
    QList<QStringList> items;
    for (const QString& call : log.calls) {
        if (call == "GetRecurrencePattern")
            items.append(QStringList());
        else if (call.startsWith("GetOccurrence(") && !items.isEmpty())
            items.last() << call.mid(14, 19);
    }
    return items;
}

} // namespace

// Every call on Outlook and every pass of the message pump, in order, for one
// single item, one series, one contact and one distribution list.
TEST_F(CollectCalendar, CallsOutlookAndPumpsMessagesInTheirOrder)
{
    useFixture("order");
    recordCalls(true);
    ASSERT_TRUE(collect());

    QStringList expected = {
        "GetNameSpace(MAPI)",
        "GetDefaultFolder(9)",
        "Items",
        "Find([Start] >= \"21-12-2000\" and [Start] <= \"04-01-2001\")",
        "search made",
        "Subject",
        "pump",
        // the single item
        "Subject",
        "IsRecurring",
        "Subject",
        "Start",
        "End",
        "Location",
        "Duration",
        "AllDayEvent",
        "Sensitivity",
        "FindNext",
        // the series, whose first occurrence stands
        "Subject",
        "IsRecurring",
        "GetRecurrencePattern",
        "Start",
        "GetOccurrence(2000-12-22 09:00:00)",
        "Subject",
        "Location",
        "Duration",
        "AllDayEvent",
        "Sensitivity",
        "FindNext",
        "pump",
        "GetDefaultFolder(10)",
        "Items",
        "Find([FullName] > \"\")",
        "MessageClass",
    };
    expected << kContactFields;
    expected << "pump"
             << "FindNext"
             << "MessageClass"
             << "FindNext" // the distribution list: no record, no pump
             << "pump";
    EXPECT_EQ(log->calls, expected);
    EXPECT_EQ(subjects(), QStringList({ "Lunch", "Yoga" }));
    EXPECT_EQ(names(), QStringList({ "Karen Holm" }));
}

// The range and the filter from the day count and the short date format in effect.
TEST_F(CollectCalendar, RangeAndFilterFromTheDaysAndTheShortDateFormat)
{
    const struct {
        const char* days;
        const char* shortDate;
        char separator;
        const char* filter;
        TDateTime end;
    } cases[] = {
        { "7", "dd-mm-yyyy", '/', "[Start] >= \"21-12-2000\" and [Start] <= \"28-12-2000\"", at(2000, 12, 28, 10, 0) },
        { "abc", "dd-mm-yyyy", '/', "[Start] >= \"21-12-2000\" and [Start] <= \"22-12-2000\"",
            at(2000, 12, 22, 10, 0) },
        { "", "dd-mm-yyyy", '/', "[Start] >= \"21-12-2000\" and [Start] <= \"22-12-2000\"", at(2000, 12, 22, 10, 0) },
        { "3.5", "dd-mm-yyyy", '/', "[Start] >= \"21-12-2000\" and [Start] <= \"22-12-2000\"",
            at(2000, 12, 22, 10, 0) },
        { "365", "dd-mm-yyyy", '/', "[Start] >= \"21-12-2000\" and [Start] <= \"21-12-2001\"",
            at(2001, 12, 21, 10, 0) },
        { "11", "mm/dd/yyyy", '/', "[Start] >= \"12/21/2000\" and [Start] <= \"01/01/2001\"", at(2001, 1, 1, 10, 0) },
        { "1", "yyyy/m/d", '.', "[Start] >= \"2000.12.21\" and [Start] <= \"2000.12.22\"", at(2000, 12, 22, 10, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.days) + " " + c.shortDate);
        processFormatSettings().shortDateFormat = QString::fromUtf8(c.shortDate);
        processFormatSettings().dateSeparator = QChar(c.separator);
        days = QString::fromUtf8(c.days);
        log->calls.clear();
        recordCalls();
        ASSERT_TRUE(collect());
        EXPECT_EQ(log->starting("Find([Start]"), QStringList({ QString("Find(%1)").arg(c.filter) }));
        EXPECT_EQ(rangeStart, at(2000, 12, 21, 10, 0));
        EXPECT_NEAR(rangeEnd, c.end, 1e-9);
    }
}

// The search reaches through the whole date of the last day page: on that date
// an entry at 10:00 is found, as the search's second date stands for its
// midnight. Where the last page is the day before RangeEnd's date the search is
// as it always was.
TEST_F(CollectCalendar, TheSearchReachesThroughTheLastPagesDate)
{
    writeFile(dataDir() + "calendar.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
        "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20001221T110000\r\nDTEND:20001221T120000\r\nSUMMARY:First day\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:b\r\nDTSTART:20001228T100000\r\nDTEND:20001228T110000\r\nSUMMARY:Last day\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20001229T000000\r\nDTEND:20001229T010000\r\nSUMMARY:After\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    days = "7";
    const struct {
        bool every;
        int lastPageDaysAfterToday;
        const char* filter;
        QStringList subjects;
    } cases[] = {
        { false, 7, "[Start] >= \"21-12-2000\" and [Start] <= \"29-12-2000\"", { "First day", "Last day", "After" } },
        { true, 7, "[Start] <= \"29-12-2000\" and [End] >= \"21-12-2000\"", { "First day", "Last day", "After" } },
        { false, 6, "[Start] >= \"21-12-2000\" and [Start] <= \"28-12-2000\"", { "First day" } },
        { true, 6, "[Start] <= \"28-12-2000\" and [End] >= \"21-12-2000\"", { "First day" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.every) + " " + std::to_string(c.lastPageDaysAfterToday));
        choices.showAllOccurrences = c.every;
        lastPageDate = [&](TDateTime start, TDateTime end) {
            EXPECT_EQ(start, at(2000, 12, 21, 10, 0));
            EXPECT_NEAR(end, at(2000, 12, 28, 10, 0), 1e-9);
            return dateOf(start) + c.lastPageDaysAfterToday;
        };
        log->calls.clear();
        recordCalls();
        ASSERT_TRUE(collect());
        EXPECT_EQ(log->starting(c.every ? "FindOccurrences(" : "Find([Start]"),
            QStringList({ QString(c.every ? "FindOccurrences(%1)" : "Find(%1)").arg(c.filter) }));
        EXPECT_EQ(subjects(), c.subjects);
    }
}

// A week of entries: series recorded once, at the occurrence that stands or the
// first half hour from 13:00 that has one; all-day and private entries kept;
// equal starts in the order of the search; the entry after the range left out.
TEST_F(CollectCalendar, RecordsEveryEntryOnceInStartOrder)
{
    useFixture("week");
    recordCalls();
    ASSERT_TRUE(collect());

    EXPECT_EQ(keys(),
        QStringList({ "2000-12-21,09:30:00", "2000-12-22,14:30:00", "2000-12-23,11:00:00", "2000-12-25,00:00:00",
            "2000-12-27,09:00:00", "2000-12-27,09:00:00" }));
    // Oslo comes first in the file, Bergen second.
    EXPECT_EQ(subjects(),
        QStringList({ "Weekly review", "Planning", "Doctor", "Christmas Day", "Call Oslo", "Call Bergen" }));

    const struct {
        const char* subject;
        const char* date;
        const char* longDate;
        const char* time;
        const char* endTime;
        TDateTime start;
        int sensitivity;
        bool allDay;
        int duration;
        const char* location;
    } records[] = {
        { "Weekly review", "2000-12-21", "Thursday 21. December 2000", "09:30:00", "", at(2000, 12, 21, 9, 30), 0,
            false, 60, "Room 2" },
        { "Planning", "2000-12-22", "Friday 22. December 2000", "14:30:00", "", at(2000, 12, 22, 14, 30), 0, false, 60,
            "" },
        { "Doctor", "2000-12-23", "Saturday 23. December 2000", "11:00:00", "11:30:00", at(2000, 12, 23, 11, 0), 2,
            false, 30, "Clinic" },
        { "Christmas Day", "2000-12-25", "Monday 25. December 2000", "00:00:00", "00:00:00", at(2000, 12, 25, 0, 0), 0,
            true, 1440, "" },
        { "Call Oslo", "2000-12-27", "Wednesday 27. December 2000", "09:00:00", "09:30:00", at(2000, 12, 27, 9, 0), 0,
            false, 30, "Phone" },
        { "Call Bergen", "2000-12-27", "Wednesday 27. December 2000", "09:00:00", "09:15:00", at(2000, 12, 27, 9, 0), 0,
            false, 15, "" },
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.subject);
        const TAppointment* a = appointment(QString::fromUtf8(r.subject));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->StartDateText, r.date);
        EXPECT_EQ(a->LongDateText, r.longDate);
        EXPECT_EQ(a->StartTimeText, r.time);
        EXPECT_EQ(a->EndTimeText, r.endTime);
        EXPECT_EQ(a->SortKey, QString(r.date) + "," + r.time);
        EXPECT_NEAR(a->Start, r.start, 1e-8);
        EXPECT_EQ(a->Sensitivity, r.sensitivity);
        EXPECT_EQ(a->AllDayEvent, r.allDay);
        EXPECT_EQ(a->Duration, r.duration);
        EXPECT_EQ(a->Location, r.location);
    }

    // The weekly review stands at its start; the planning's first occurrence was
    // moved to 14:30, so its own start fails and the probing runs from 13:00.
    EXPECT_EQ(probesPerItem(*log),
        QList<QStringList>({ { "2000-12-21 09:30:00" },
            { "2000-12-22 10:00:00", "2000-12-22 13:00:00", "2000-12-22 13:30:00", "2000-12-22 14:00:00",
                "2000-12-22 14:30:00" } }));
    // A series never asks for its end.
    EXPECT_EQ(log->count("End"), 4);

    EXPECT_EQ(status.history(),
        QStringList({ "1:Getting Appointment : Call Oslo", "1:Appointment :Call Oslo", "1:Appointment :Weekly review",
            "1:Appointment :Call Bergen", "1:Appointment :Planning", "1:Appointment :Christmas Day",
            "1:Appointment :Doctor", "1:Sorting 6 Appointments" }));
}

// The probing of a series whose occurrence at its start is gone: found on a
// later day, found on the last probe (367 days on, midnight), and not found,
// either half an hour past that or never on a half hour; then the series is
// recorded at its own start.
TEST_F(CollectCalendar, ProbingOfASeriesEndsAfter367Days)
{
    useFixture("probing");
    recordCalls();
    ASSERT_TRUE(collect());

    const struct {
        const char* subject;
        const char* start;
        int probes; // the own start included
        const char* lastProbe;
    } cases[] = {
        { "Next morning", "2000-12-22,08:00:00", 1 + 22 + 17, "2000-12-22 08:00:00" },
        { "Yearly with the first gone", "2001-12-21,10:00:00", 1 + 365 * 48 + 20 - 25, "2001-12-21 10:00:00" },
        { "On the last probe", "2001-12-23,00:00:00", 1 + 367 * 48 - 25, "2001-12-23 00:00:00" },
        { "Past the last probe", "2000-12-21,12:00:00", 1 + 367 * 48 - 25, "2001-12-23 00:00:00" },
        { "Quarter past", "2000-12-21,10:15:00", 1 + 367 * 48 - 25, "2001-12-23 00:00:00" },
    };
    const QList<QStringList> probes = probesPerItem(*log);
    ASSERT_EQ(probes.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.subject);
        const TAppointment* a = appointment(QString::fromUtf8(c.subject));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->SortKey, c.start);
        EXPECT_EQ(a->EndTimeText, "");
        EXPECT_EQ(probes[i].size(), c.probes);
        EXPECT_EQ(probes[i].value(1).mid(11), "13:00:00");
        EXPECT_EQ(probes[i].value(2).mid(11), "13:30:00");
        EXPECT_EQ(probes[i].last(), c.lastProbe);
    }
    EXPECT_EQ(appointments.Count(), 5);
}

// A start found by probing a day or a week on is the occurrence's own start,
// to the last digit, so the day page puts the entry into its slot like any
// entry starting there (the slot's start built as the day page builds it).
TEST_F(CollectCalendar, AProbedStartIsTheOccurrencesStart)
{
    useFixture("drift");
    recordCalls();
    ASSERT_TRUE(collect());
    const struct {
        const char* subject;
        TDateTime occurrence;
    } cases[] = {
        { "Daily backup", at(2000, 12, 22, 14, 30) },
        { "Weekly call", at(2000, 12, 28, 9, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        const TAppointment* a = appointment(QString::fromUtf8(c.subject));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Start, c.occurrence);
        TDateTime slot = dateOf(c.occurrence);
        while (slot < c.occurrence - kOneMinute)
            slot = AddTimeOfDay(0, 30, 0, slot);
        EXPECT_TRUE(SameFloatText(a->Start, slot)) << QString::number(a->Start, 'g', 17).toStdString();
    }
}

// No entry in the range: no appointment texts, and the contact half still runs.
TEST_F(CollectCalendar, EmptyCalendarStillCollectsTheContacts)
{
    useFixture("empty");
    ASSERT_TRUE(collect());
    EXPECT_EQ(appointments.Count(), 0);
    for (const QString& text : status.history()) {
        EXPECT_FALSE(text.contains("Appointment")) << text.toStdString();
    }
    EXPECT_EQ(status.history().value(0), "1:Getting Contact : Karen Holm");
    EXPECT_EQ(names(), QStringList({ "Ole Vest", "Karen Holm", "Pia Nord" }));
}

// Progress texts only while the window is in its normal state; the work is done all the same.
TEST_F(CollectCalendar, NoStatusTextsUnlessTheWindowIsNormal)
{
    useFixture("week");
    status.setWindowIsNormal(false);
    ASSERT_TRUE(collect());
    EXPECT_EQ(appointments.Count(), 6);
    EXPECT_TRUE(status.history().isEmpty()) << status.history().join("|").toStdString();
}

// Asked to end: the loop stops after the current item; the sort and the contact
// half still run, the latter stopping at once; the result is true.
TEST_F(CollectCalendar, StopsWhenTheApplicationIsAskedToEnd)
{
    useFixture("week");
    QFile::copy(QStringLiteral(VELLORA_FIXTURES_DIR "/collect/empty/contacts.vcf"), dataDir() + "contacts.vcf");
    contacts.Add(std::make_unique<TContact>());
    terminate = true;
    ASSERT_TRUE(collect());
    EXPECT_EQ(subjects(), QStringList({ "Call Oslo" }));
    EXPECT_EQ(contacts.Count(), 0);
    EXPECT_EQ(status.history().last(), "1:Sorting 1 Appointments");
}

// A second pass leaves nothing of the first in either list (run under
// AddressSanitizer, its records are seen freed, none leaked).
TEST_F(CollectCalendar, SecondPassReplacesTheFirst)
{
    useFixture("week");
    QFile::copy(QStringLiteral(VELLORA_FIXTURES_DIR "/collect/empty/contacts.vcf"), dataDir() + "contacts.vcf");
    ASSERT_TRUE(collect());
    ASSERT_EQ(appointments.Count(), 6);
    ASSERT_EQ(contacts.Count(), 3);
    ASSERT_TRUE(collect());
    EXPECT_EQ(appointments.Count(), 6);
    EXPECT_EQ(contacts.Count(), 3);

    useFixture("order");
    ASSERT_TRUE(collect());
    EXPECT_EQ(subjects(), QStringList({ "Lunch", "Yoga" }));
    EXPECT_EQ(names(), QStringList({ "Karen Holm" }));
}
