/*
 * Runs the day, today and contacts page writers into temporary folders and checks the files that
 * appear, parts of their text, the status texts and what is left after an error. The fixture
 * supplies a pinned clock, one entry and a recording sink; the tests start from initialInputs and
 * change the range, the slots or the folder. The last test stands apart from the fixture: it
 * compares AppointmentDayIndex with wholeListSlotText, a plain walk over the list, on random data.
 */
#include "pages/CalendarPages.h"
#include "base/Error.h"
#include "pages/AppointmentDayIndex.h"
#include "pages/ContactsPage.h"
#include "pages/DateHelpers.h"
#include "pages/TodayPage.h"

#include "PageTestData.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace pagetest;

namespace {

class CalendarPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setClockForTesting([] { return encodeDateTime(2000, 12, 21, 14, 37, 12); });
        // With an entry in the list the default slots end at 17:30, with an empty list at 09:30;
        // the expected page counts depend on this.
        addAppointment(m_appointments, 2000, 12, 22, 10, 0, QStringLiteral("Team meeting"), 60);
    }
    // The clock hook is not part of the fixture and would otherwise stay set for later tests in
    // the same process.
    void TearDown() override { setClockForTesting(nullptr); }

    // The slash at the end is needed: the file name is joined to the staging folder as it stands,
    // as the expected error messages show.
    QString staging() const { return m_dir.path() + QLatin1Char('/'); }

    QTemporaryDir m_dir;
    TAppointmentList m_appointments;
    RecordingStatusSink m_sink;
};

// The first day's page is team_calendar.htm, later ones carry their date. RangeEnd's date gets a
// page only if the slots end no later than RangeEnd's time. From the 21st at 08:00, seven days
// reach the 28th at 08:00; 17:30 is later, so the 27th is last. From 20:00 the 28th is written
// too.
TEST_F(CalendarPages, PageCountFollowsTheTimeOfTheCollection)
{
    struct Case {
        int hour, minute;
        int days;
        QStringList names;
    };
    // In name order, which puts team_calendar.htm last although it is the page of the first day:
    // digits sort before letters.
    const QStringList week = { "team_2000-12-22.htm", "team_2000-12-23.htm", "team_2000-12-24.htm",
        "team_2000-12-25.htm", "team_2000-12-26.htm", "team_2000-12-27.htm", "team_calendar.htm" };
    const QStringList eight
        = { "team_2000-12-22.htm", "team_2000-12-23.htm", "team_2000-12-24.htm", "team_2000-12-25.htm",
              "team_2000-12-26.htm", "team_2000-12-27.htm", "team_2000-12-28.htm", "team_calendar.htm" };
    const Case cases[] = {
        { 8, 0, 7, week }, // the slots end at 17:30, later than 08:00
        { 20, 0, 7, eight }, // ... earlier than 20:00
        { 17, 30, 7, eight }, // not later: one more page
        { 8, 0, 0, { "team_calendar.htm" } },
        { 20, 0, 1, { "team_2000-12-22.htm", "team_calendar.htm" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " for " << c.days << " days");
        for (const bool empty : { false, true }) {
            if (empty && c.hour == 17)
                continue; // without entries the slots end at 09:30, not 17:30
            // A folder for each run, so that pages of an earlier case cannot stand in for missing
            // ones.
            QTemporaryDir dir;
            TAppointmentList none;
            PageInputs in = initialInputs(dir.path() + QLatin1Char('/'));
            in.rangeStart = encodeDateTime(2000, 12, 21, c.hour, c.minute, 0);
            // A TDateTime counts in days, so adding whole days keeps the time of day. With 0 days
            // the range is empty and the first page is still written.
            in.rangeEnd = in.rangeStart + c.days;
            in.appointments = empty ? &none : &m_appointments;
            WriteCalendarPages(in, m_sink);
            EXPECT_EQ(fileNames(dir.path()), c.names) << (empty ? "no entries" : "one entry");
        }
    }
}

// The date of the last day page, known before any page is written (the
// collection's search reaches through it): the date the last page written
// carries. Slots that reach midnight, on which the writer fails, give the day
// before RangeEnd's date.
TEST_F(CalendarPages, TheLastPageDateIsKnownBeforeThePagesAreWritten)
{
    struct Case {
        int hour, minute;
        int days;
        int fromHour, toHour, interval;
        int lastDay; // of December 2000
        bool writerFails;
    };
    const Case cases[] = {
        { 8, 0, 7, 9, 17, 30, 27, false }, // the slots end at 17:30, later than 08:00
        { 20, 0, 7, 9, 17, 30, 28, false },
        { 17, 30, 7, 9, 17, 30, 28, false }, // not later: the page of RangeEnd's date
        { 8, 0, 0, 9, 17, 30, 21, false }, { 20, 0, 1, 9, 17, 30, 22, false },
        { 14, 0, 2, 9, 13, 60, 23, false }, // slots from 9:00 by the hour end at 14:00
        { 13, 59, 2, 9, 13, 60, 22, false }, { 14, 37, 3, 9, 23, 60, 23, true }, // a slot would end at 24:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " for " << c.days << " days, slots "
                                        << c.fromHour << " to " << c.toHour << " by " << c.interval);
        QTemporaryDir dir;
        PageInputs in = initialInputs(dir.path() + QLatin1Char('/'));
        in.fromTime = encodeTime(c.fromHour, 0, 0, 0);
        in.toTime = encodeTime(c.toHour, 0, 0, 0);
        in.timeInterval = c.interval;
        in.rangeStart = encodeDateTime(2000, 12, 21, c.hour, c.minute, 0);
        in.rangeEnd = in.rangeStart + c.days;
        in.appointments = &m_appointments;
        // Asked before the writer runs, and also for the case in which the writer fails: the date
        // must come from the inputs alone, without an error.
        EXPECT_EQ(lastDayPageDate(in), encodeDate(2000, 12, c.lastDay));
        if (c.writerFails) {
            EXPECT_THROW(WriteCalendarPages(in, m_sink), Error);
            continue;
        }
        WriteCalendarPages(in, m_sink);
        const QStringList names = fileNames(dir.path());
        // The 21st is the start of the range, and its page has no date in its name.
        const QString last = c.lastDay == 21 ? QStringLiteral("team_calendar.htm")
                                             : QStringLiteral("team_2000-12-%1.htm").arg(c.lastDay);
        EXPECT_TRUE(names.contains(last)) << names.join(' ').toStdString();
        // Finding the last page does not show that it is the last; the following date must be
        // absent as well.
        EXPECT_FALSE(names.contains(QStringLiteral("team_2000-12-%1.htm").arg(c.lastDay + 1)))
            << names.join(' ').toStdString();
    }
}

// The last page has no next-day cell; every page before it links to the next.
TEST_F(CalendarPages, OnlyTheLastPageLacksTheNextLink)
{
    PageInputs in = initialInputs(staging());
    in.rangeEnd = in.rangeStart + 7;
    in.appointments = &m_appointments;
    WriteCalendarPages(in, m_sink);
    const QStringList pages = fileNames(m_dir.path());
    ASSERT_EQ(pages.size(), 7);
    for (const QString& page : pages) {
        const QByteArray text = readAll(staging() + page);
        // Last by date, not by name: team_calendar.htm ends the sorted list but is the first day
        // and must have the link.
        const bool last = page == QStringLiteral("team_2000-12-27.htm");
        EXPECT_EQ(text.contains("&gt;&gt;&gt;&gt;</font></b></td>\r\n"), !last) << page.toStdString();
        EXPECT_EQ(text.contains("<td>\r\n</tr>\r\n"), last) << page.toStdString();
    }
    EXPECT_TRUE(readAll(staging() + QStringLiteral("team_2000-12-24.htm"))
                    .contains("<a href=\"team_2000-12-23.htm\">&lt;&lt;&lt;&lt; Saturday 23-12-2000</a>"));
}

// A slot end at 24:00 cannot be encoded: the call ends at that page with the
// error, the page is not saved and the status text stays.
TEST_F(CalendarPages, SlotsReachingMidnightEndTheCall)
{
    struct Case {
        int fromHour, fromMinute, toHour, toMinute, interval;
        bool fails;
        const char* lastSlot;
        const char* notShown;
    };
    // A slot is begun as long as its start is not past toTime, and its end is then encoded. 23:00
    // + 60, 23:30 + 30 and 22:00 + 120 minutes all give 24:00 and fail. In the last row 22:00 is
    // the final start, since its end at 23:00 is past 22:59.
    const Case cases[] = {
        { 9, 0, 23, 0, 60, true, nullptr, nullptr },
        { 9, 0, 23, 30, 30, true, nullptr, nullptr },
        { 0, 0, 23, 59, 120, true, nullptr, nullptr },
        { 9, 30, 23, 0, 60, false, "22:30", "23:30" }, // 22:30 + 60 = 23:30 ends the slots in time
        { 9, 0, 22, 59, 60, false, "22:00", "23:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromHour << ":" << c.fromMinute << " to " << c.toHour << ":" << c.toMinute
                                        << " by " << c.interval);
        QTemporaryDir dir;
        RecordingStatusSink sink;
        PageInputs in = initialInputs(dir.path() + QLatin1Char('/'));
        in.fromTime = encodeTime(c.fromHour, c.fromMinute, 0, 0);
        in.toTime = encodeTime(c.toHour, c.toMinute, 0, 0);
        in.timeInterval = c.interval;
        // A range of several pages, so that an empty folder shows the call ended at the first one
        // and did not go on to the next.
        in.rangeEnd = in.rangeStart + 3;
        in.appointments = &m_appointments;
        if (c.fails) {
            // Caught by hand rather than with EXPECT_THROW, because the message is compared too.
            // ADD_FAILURE is reached only if the writer returns normally.
            try {
                WriteCalendarPages(in, sink);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to time encode"));
            }
            // Every page has the same slots, so the first one fails already.
            EXPECT_EQ(fileNames(dir.path()), QStringList());
            // The error leaves the writer before the panel is cleared, so the text still names the
            // page that failed.
            EXPECT_EQ(sink.panelText(StatusSink::ProgressPanel),
                QStringLiteral("Generating Daily HTML Page : 2000-12-21.htm"));
        } else {
            WriteCalendarPages(in, sink);
            const QByteArray page = readAll(dir.path() + QStringLiteral("/team_calendar.htm"));
            // The tags around the time tie the match to a slot label; the same digits elsewhere on
            // the page do not count.
            EXPECT_TRUE(page.contains(">" + QByteArray(c.lastSlot) + "</font></b></td>\r\n"));
            EXPECT_FALSE(page.contains(">" + QByteArray(c.notShown) + "</font></b></td>\r\n"));
        }
    }
}

// A page that cannot be saved ends the call with the file-creation error; the
// pages before it stay, and no temporary file is left behind.
TEST_F(CalendarPages, APageThatCannotBeSavedEndsTheCall)
{
    // A folder with the page's name blocks the save, since a file cannot replace a folder. Unlike
    // a read-only mode, this also holds for a user who may write anywhere.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("team_2000-12-23.htm")));
    PageInputs in = initialInputs(staging());
    in.rangeEnd = in.rangeStart + 4;
    in.appointments = &m_appointments;
    try {
        WriteCalendarPages(in, m_sink);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(
            e.message(), QStringLiteral("Cannot create file ") + staging() + QStringLiteral("team_2000-12-23.htm"));
    }
    EXPECT_EQ(fileNames(m_dir.path()), (QStringList { "team_2000-12-22.htm", "team_calendar.htm" }));
    // Two pages and the blocking folder make three. Hidden names are listed too, so a leftover
    // temporary file with a leading dot would be counted.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
    EXPECT_EQ(
        m_sink.panelText(StatusSink::ProgressPanel), QStringLiteral("Generating Daily HTML Page : 2000-12-23.htm"));
}

// The three writers share one signature and so run from one table. They must report the full path
// of the page in the error and must not create the folder themselves.
TEST_F(CalendarPages, AMissingStagingFolderFailsEveryWriter)
{
    TContactList contacts;
    PageInputs in = initialInputs(staging() + QStringLiteral("gone/"));
    in.appointments = &m_appointments;
    in.contacts = &contacts;
    const struct {
        void (*writer)(const PageInputs&, StatusSink&);
        const char* file;
    } writers[] = { { WriteCalendarPages, "team_calendar.htm" }, { WriteTodayPage, "team_today.htm" },
        { WriteContactsPage, "team_contacts.htm" } };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.file);
        try {
            w.writer(in, m_sink);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot create file ") + in.stagingFolder + QLatin1String(w.file));
        }
    }
    EXPECT_FALSE(QDir(in.stagingFolder).exists());
}

// The old file holds 100000 bytes, so a writer that overwrote it without truncating would leave a
// long tail of x. A single x may well occur in a page, which is why a run of eleven is looked for.
// The final list of names shows that no backup or temporary file stays beside the page.
TEST_F(CalendarPages, AnExistingPageIsReplaced)
{
    QFile old(staging() + QStringLiteral("team_today.htm"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    PageInputs in = initialInputs(staging());
    in.appointments = &m_appointments;
    WriteTodayPage(in, m_sink);
    const QByteArray page = readAll(staging() + QStringLiteral("team_today.htm"));
    EXPECT_TRUE(page.startsWith("<html>\r\n<head>\r\n"));
    EXPECT_TRUE(page.endsWith("</body>\r\n</html>\r\n"));
    EXPECT_FALSE(page.contains('x' + QByteArray(10, 'x')));
    EXPECT_EQ(fileNames(m_dir.path()), QStringList { "team_today.htm" });
}

// The progress panel is written and cleared only in the window's normal state;
// pending messages are processed in every state.
TEST_F(CalendarPages, StatusTextsAndTheMessagePump)
{
    TContactList contacts;
    PageInputs in = initialInputs(staging());
    in.rangeEnd = in.rangeStart + 2;
    in.appointments = &m_appointments;
    in.contacts = &contacts;
    const auto runAll = [&](RecordingStatusSink& sink) {
        int pumped = 0;
        for (auto writer : { WriteCalendarPages, WriteTodayPage, WriteContactsPage }) {
            bool ran = false;
            // A queued call runs only when events are processed. The test itself does not do that
            // between here and the check, so the flag is set only if the writer pumped messages.
            // It counts once per writer, however often that writer pumps, hence 3 for the three.
            QMetaObject::invokeMethod(
                qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
            writer(in, sink);
            pumped += ran;
        }
        return pumped;
    };

    RecordingStatusSink normal;
    EXPECT_EQ(runAll(normal), 3);
    // The number before the colon is the panel, and an empty text after it is the clearing. Two
    // day pages give two texts but one clearing, after the last page.
    EXPECT_EQ(normal.history(),
        (QStringList { "1:Generating Daily HTML Page : 2000-12-21.htm", "1:Generating Daily HTML Page : 2000-12-22.htm",
            "1:", "1:Generating Today Page", "1:", "1:Generating Contact Page", "1:" }));

    RecordingStatusSink minimised;
    minimised.setWindowIsNormal(false);
    // Put there by the test itself, to show that the writers neither replace nor clear a text
    // while the window is not normal.
    minimised.setPanelText(StatusSink::ProgressPanel, QStringLiteral("before"));
    EXPECT_EQ(runAll(minimised), 3);
    EXPECT_EQ(minimised.history(), QStringList { "1:before" });
}

// The day index walks only the entries of the slot's date. Against the walk
// over the whole list, entry by entry, on lists with many groups, neighbouring
// dates, odd seconds and an unsorted tail, the texts must be the same.
QString wholeListSlotText(const TAppointmentList& list, TDateTime s, TDateTime e, const FormatSettings& fs)
{
    // Entries group by their date text and the first five characters of their time text, not by
    // Start. The test below moves Start by some seconds and leaves the texts alone, so such
    // entries stay in their group.
    const auto sameMinute = [](const TAppointment* a, const TAppointment* b) {
        return a->StartDateText == b->StartDateText && a->StartTimeText.left(5) == b->StartTimeText.left(5);
    };
    QString text;
    int i = 0;
    while (i < list.Count()) {
        const TAppointment* a = list.Item(i);
        // The slot includes its start and excludes its end: an entry at 10:30 belongs to the slot
        // from 10:30, not to the one before.
        if (dateOf(a->Start) == dateOf(s) && s <= a->Start && a->Start < e) {
            // Assigned, not appended: a later match in the list replaces an earlier one, so the
            // slot shows the last entry or group. The time is put in front only if the entry does
            // not start with the slot, as for 10:15 in a slot from 10:00.
            text = SameFloatText(a->Start, s) ? a->Subject.toHtmlEscaped()
                                              : formatDateTime("t", a->Start, fs) + " | " + a->Subject.toHtmlEscaped();
            if (list.Item(i + 1) && sameMinute(a, list.Item(i + 1))) {
                QString group;
                while (list.Item(i) && sameMinute(a, list.Item(i))) {
                    // Put in front, so the group reads backwards: A, B, C become "C || B || A ||
                    // ". The separator at the end is what the test recognises a group by.
                    group = list.Item(i)->Subject.toHtmlEscaped() + " || " + group;
                    ++i;
                }
                text = group;
                // The inner loop has already moved i past the group; stepping once more would miss
                // the entry after it.
                continue;
            }
        }
        ++i;
    }
    return text;
}

TEST(AppointmentDayIndex, SameSlotTextsAsTheWalkOverTheWholeList)
{
    const FormatSettings fs = englishDashes();
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 rng(2000);
    int groups = 0, timed = 0, alone = 0; // the data must reach every kind of text
    for (int round = 0; round < 20; ++round) {
        TAppointmentList list;
        const int count = 50 + int(rng() % 400);
        for (int n = 0; n < count; ++n) {
            const int day = 21 + int(rng() % 4);
            const int minute = int(rng() % 96) * 15; // many entries share a minute
            addAppointment(
                list, 2000, 12, day, minute / 60, minute % 60, QStringLiteral("S%1 <&>").arg(n), 30, rng() % 10 == 0);
            // One to fifty seconds, as a fraction of a day. Starts are on quarter hours, so the
            // entry stays within its minute and its slot but no longer equals the slot's start,
            // which brings out the form with the time.
            if (rng() % 5 == 0) // seconds into the minute: same group, another start
                list.Item(list.Count() - 1)->Start += (1 + rng() % 50) / kSecondsPerDay;
        }
        // Sorted as collected, except for the last tenth in collection order.
        list.ExchangeSort(&TAppointment::SortKey);
        // Added after the sort, so entries of one date also stand apart from the sorted run of
        // that date. An index that expected a single run per date would miss them.
        for (int n = 0; n < count / 10; ++n)
            addAppointment(list, 2000, 12, 21 + int(rng() % 4), int(rng() % 24), int(rng() % 4) * 15,
                QStringLiteral("T%1").arg(n), 15);

        const AppointmentDayIndex index(&list);
        // The entries lie on the 21st to the 24th; the 20th and 25th check that a date without
        // entries gives an empty text.
        for (int day = 20; day <= 25; ++day) {
            for (int interval : { 30, 60, 90, 120 }) {
                // The loop has no condition of its own: it ends when the slot end would be 24:00
                // and AddTimeOfDay throws. By 120 minutes the last slot compared is 20:00 to
                // 22:00.
                for (TDateTime s = encodeDate(2000, 12, day);;) {
                    TDateTime e;
                    try {
                        e = AddTimeOfDay(0, quint16(interval), 0, s);
                    } catch (const Error&) {
                        break;
                    }
                    const QString want = wholeListSlotText(list, s, e, fs);
                    // Sorts the expected text into one of three kinds; an empty slot counts for
                    // none. The " || " of a group does not contain " | ", as its bars have no
                    // space between them.
                    groups += want.endsWith(" || ");
                    timed += want.contains(" | ") && !want.endsWith(" || ");
                    alone += !want.isEmpty() && !want.contains(" |");
                    ASSERT_EQ(index.slotText(s, e, fs), want) << "round " << round << " day " << day << " slot "
                                                              << formatDateTime("hh:nn", s, fs).toStdString();
                    // The next slot takes over the same value, so rounding cannot open a gap or an
                    // overlap between two slots.
                    s = e;
                }
            }
        }
    }
    // Equal texts prove little if most slots are empty, so each kind must have turned up more than
    // a hundred times.
    EXPECT_GT(groups, 100);
    EXPECT_GT(timed, 100);
    EXPECT_GT(alone, 100);
}

} // namespace
