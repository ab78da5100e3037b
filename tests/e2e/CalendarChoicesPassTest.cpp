#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QToolButton>

#include "PublishFixture.h"
#include "pages/PageTestData.h"
#include "settings/ProgramValues.h"

using namespace publishtest;

namespace {

// The clock stands at Friday 22 December 2000, 08:00; three days are published.
class CalendarChoicesPass : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        writeFile(path("outlook/calendar.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VEVENT\r\nUID:ski@test\r\nDTSTART;VALUE=DATE:20001222\r\nDTEND;VALUE=DATE:20001225\r\n"
            "SUMMARY:Ski trip\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:standup@test\r\nDTSTART:19991004T100000\r\nDTEND:19991004T101500\r\n"
            "RRULE:FREQ=DAILY\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:doctor@test\r\nDTSTART:20001223T110000\r\nDTEND:20001223T113000\r\n"
            "SUMMARY:Doctor Meyer\r\nLOCATION:Clinic\r\nCLASS:PRIVATE\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:lawyer@test\r\nDTSTART:20001224T150000\r\nDTEND:20001224T160000\r\n"
            "SUMMARY:Lawyer Stein\r\nCLASS:CONFIDENTIAL\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
    }

    // Every staged page, and the log, as one text.
    QString everythingWritten() const
    {
        QString all;
        for (const QString& name : filesIn(staging()))
            if (name.endsWith(".htm"))
                all += QString::fromLatin1(readFile(staging() + name));
        return all + QString::fromUtf8(readFile(LogFile));
    }

    // The all-day band of a day page: the line after its opening.
    QString band(const QString& page) const
    {
        const QStringList lines = QString::fromLatin1(readFile(staging() + page)).split("\r\n");
        const qsizetype at = lines.indexOf("<p align=\"center\"><b><font face=\"Arial\" size=\"2\" color=\"#808080\">");
        return at < 0 ? QString("<no band>") : lines.value(at + 1);
    }

    QString today() const { return QString::fromLatin1(readFile(staging() + "pw_today.htm")); }

    // The today page's rows: "<weekday> | <time or All day event> | <subject>".
    QStringList todayRows() const
    {
        static const QRegularExpression cell(
            "<td (bgcolor=\"#CECF9C\" )?width=\"\\d+\"><(?:b><)?font[^>]*>(.*)</font>");
        QStringList rows;
        QString weekday;
        QStringList entry;
        bool afterHeading = false;
        for (const QString& line : today().split("\r\n")) {
            const QRegularExpressionMatch m = cell.match(line);
            if (!m.hasMatch())
                continue;
            const bool heading = !m.captured(1).isEmpty();
            if (heading && !afterHeading)
                weekday = m.captured(2); // the date follows in the heading's second cell
            else if (!heading) {
                entry << m.captured(2);
                if (entry.size() == 2) {
                    rows << weekday + " | " + entry.join(" | ");
                    entry.clear();
                }
            }
            afterHeading = heading;
        }
        return rows;
    }
};

} // namespace

TEST_F(CalendarChoicesPass, EveryOccurrenceOnTheDayPagesAndTheTodayPage)
{
    TZUNMainForm& f = ready();
    f.ShowAllOccurrences->setChecked(true);
    f.SpeedButtonBrowseLocal->click();
    // The first date's page is the calendar page.
    for (const char* page : { "pw_calendar.htm", "pw_2000-12-23.htm", "pw_2000-12-24.htm" }) {
        EXPECT_EQ(band(page), "Ski trip") << page;
        EXPECT_TRUE(readFile(staging() + page).contains("Stand-up")) << page;
    }
    // Under each of the three dates of the today page.
    const QString t = today();
    EXPECT_EQ(t.count("Ski trip"), 3);
    EXPECT_EQ(t.count("All day event"), 3);
    EXPECT_EQ(t.count("10:00 - 10:15"), 3);
    for (const char* day : { "Friday", "Saturday", "Sunday" })
        EXPECT_TRUE(t.contains(day)) << day;
    EXPECT_TRUE(t.contains("Doctor Meyer"));
}

TEST_F(CalendarChoicesPass, LeftAsTheyComeTheSeriesBegunLastYearIsNotShown)
{
    TZUNMainForm& f = ready();
    f.ShowAllOccurrences->setChecked(false);
    f.SpeedButtonBrowseLocal->click();
    EXPECT_EQ(band("pw_calendar.htm"), "Ski trip");
    EXPECT_EQ(band("pw_2000-12-23.htm"), QString(QChar(0xA0)));
    EXPECT_FALSE(everythingWritten().contains("Stand-up"));
    EXPECT_EQ(today().count("Ski trip"), 1);
}

// Private and confidential entries keep their times as busy, or are left out;
// either way their texts reach no page and no log line.
TEST_F(CalendarChoicesPass, PrivateEntriesOnTheTodayAndDayPages)
{
    const struct {
        int choice;
        int busy; // times "Private appointment" stands on the today page
        bool own; // the entries' own subjects are shown
    } cases[] = { { 0, 0, true }, { 1, 2, false }, { 2, 0, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        TZUNMainForm& f = ready();
        f.PrivateEntries->setCurrentIndex(c.choice);
        f.SpeedButtonBrowseLocal->click();
        const QString all = everythingWritten();
        EXPECT_EQ(all.contains("Doctor Meyer"), c.own);
        EXPECT_EQ(all.contains("Lawyer Stein"), c.own);
        EXPECT_FALSE(all.contains("Clinic"));
        EXPECT_EQ(today().count("Private appointment"), c.busy);
        EXPECT_EQ(today().contains("11:00 - 11:30"), c.choice != 2);
        const QByteArray day = readFile(staging() + "pw_2000-12-23.htm");
        EXPECT_EQ(day.contains("Private appointment"), c.choice == 1);
        EXPECT_EQ(day.contains("Doctor Meyer"), c.own);
        EXPECT_FALSE(f.panelText(1).contains("Doctor"));
    }
}

// An office week, Monday 1 to Sunday 7 January 2001: a daily stand-up since
// last year, weekly one-to-ones (Anna's moved, Ben's cancelled this week), a
// fortnightly review, a monthly all-hands, a private doctor's appointment, a
// public holiday and single meetings. The person has 18 entries; the search as
// it comes shows the 8 single ones.
TEST_F(CalendarChoicesPass, AnOfficeWeekOfEighteenEntries)
{
    setClockForTesting([] { return encodeDateTime(2001, 1, 1, 8, 0, 0); });
    QFile::remove(path("outlook/calendar.ics"));
    ASSERT_TRUE(QFile::copy(VELLORA_FIXTURES_DIR "/collect/office-week/calendar.ics", path("outlook/calendar.ics")));
    const QStringList asTheyCome = {
        "Monday | All day event | New Year's Day",
        "Tuesday | 10:00 - 11:00 | Budget meeting",
        "Tuesday | 14:00 - 14:30 | Call with the Oslo office",
        "Wednesday | 11:00 - 11:45 | Doctor Meyer",
        "Wednesday | 13:00 - 14:00 | Project kick-off",
        "Thursday | 10:00 - 11:00 | Interview",
        "Friday | 12:00 - 13:00 | Lunch with Carla",
        "Saturday | 19:00 - 22:00 | Dinner with friends",
    };
    const QStringList everyOccurrence = {
        "Monday | All day event | New Year's Day",
        "Monday | 09:30 - 09:45 | Stand-up",
        "Tuesday | 09:30 - 09:45 | Stand-up",
        "Tuesday | 10:00 - 11:00 | Budget meeting",
        "Tuesday | 14:00 - 14:30 | Call with the Oslo office",
        "Wednesday | 09:30 - 09:45 | Stand-up",
        "Wednesday | 11:00 - 11:45 | Doctor Meyer",
        "Wednesday | 13:00 - 14:00 | Project kick-off",
        "Wednesday | 15:00 - 15:30 | One-to-one with Anna (moved)",
        "Thursday | 09:30 - 09:45 | Stand-up",
        "Thursday | 10:00 - 11:00 | Interview",
        "Thursday | 16:00 - 17:00 | All-hands",
        "Friday | 09:30 - 09:45 | Stand-up",
        "Friday | 12:00 - 13:00 | Lunch with Carla",
        "Friday | 14:00 - 15:00 | Sprint review",
        "Saturday | 09:30 - 09:45 | Stand-up",
        "Saturday | 19:00 - 22:00 | Dinner with friends",
        "Sunday | 09:30 - 09:45 | Stand-up",
    };
    QStringList busy = everyOccurrence;
    busy.replaceInStrings("Doctor Meyer", "Private appointment");
    QStringList leftOut = everyOccurrence;
    leftOut.removeAll("Wednesday | 11:00 - 11:45 | Doctor Meyer");
    const struct {
        bool every;
        int privateEntries;
        const QStringList& rows;
    } cases[] = { { false, 0, asTheyCome }, { true, 0, everyOccurrence }, { true, 1, busy }, { true, 2, leftOut } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.every) + " " + std::to_string(c.privateEntries));
        TZUNMainForm& f = ready();
        f.DayDuration->setValue(7);
        f.ShowAllOccurrences->setChecked(c.every);
        f.PrivateEntries->setCurrentIndex(c.privateEntries);
        f.SpeedButtonBrowseLocal->click();
        EXPECT_EQ(todayRows(), c.rows);
        if (!c.every)
            continue;
        // The stand-up on the day page of every one of the seven dates.
        for (const char* page : { "pw_calendar.htm", "pw_2001-01-02.htm", "pw_2001-01-03.htm", "pw_2001-01-04.htm",
                 "pw_2001-01-05.htm", "pw_2001-01-06.htm", "pw_2001-01-07.htm" })
            EXPECT_TRUE(readFile(staging() + page).contains("Stand-up")) << page;
        const QByteArray wednesday = readFile(staging() + "pw_2001-01-03.htm");
        EXPECT_TRUE(wednesday.contains("One-to-one with Anna (moved)"));
        EXPECT_FALSE(readFile(staging() + "pw_2001-01-02.htm").contains("Anna"));
        EXPECT_FALSE(readFile(staging() + "pw_2001-01-04.htm").contains("Ben"));
        EXPECT_EQ(wednesday.contains("Doctor Meyer"), c.privateEntries == 0);
        EXPECT_EQ(wednesday.contains("Private appointment"), c.privateEntries == 1);
    }
}

namespace {

// A profile "ab" as a version before the calendar choices stored it: no web
// password, two days, the initial times and nothing to upload.
const QByteArray kProfileBeforeTheChoices = "\"FTPHostName\"=\"ftp.example.org\"\r\n"
                                            "\"FTPUserName\"=\"fred\"\r\n"
                                            "\"FTPPassword\"=\"plain-pw\"\r\n"
                                            "\"FTPUploadDir\"=\"/web/\"\r\n"
                                            "\"UploadPreview\"=dword:00000000\r\n"
                                            "\"IntranetServer\"=\"\"\r\n"
                                            "\"UploadIntranet\"=dword:00000000\r\n"
                                            "\"ProxyAddress\"=\"\"\r\n"
                                            "\"ProxyPort\"=\"21\"\r\n"
                                            "\"Upload\"=dword:00000000\r\n"
                                            "\"UseProxy\"=dword:00000000\r\n"
                                            "\"DurationDay\"=\"2\"\r\n"
                                            "\"TimeInterval\"=\"30\"\r\n"
                                            "\"FromTime\"=hex:55,55,55,55,55,55,d9,3f\r\n"
                                            "\"ToTime\"=hex:ab,aa,aa,aa,aa,aa,e6,3f\r\n"
                                            "\"IncludeCalendar\"=dword:00000001\r\n"
                                            "\"IncludeContacts\"=dword:00000001\r\n"
                                            "\"Interval\"=dword:0000000f\r\n"
                                            "\"UseDefaultCalendar\"=dword:00000001\r\n"
                                            "\"UseDefaultContacts\"=dword:00000001\r\n"
                                            "\"OutlookCalendar\"=\"\"\r\n"
                                            "\"OutlookCalendar.Text\"=\"\"\r\n"
                                            "\"OutlookContacts\"=\"\"\r\n"
                                            "\"OutlookContacts.Text\"=\"\"\r\n"
                                            "\"AutoRun\"=dword:00000000\r\n"
                                            "\"WebPassword\"=\"\"\r\n"
                                            "\"UseAutoPublish\"=dword:00000000\r\n";

} // namespace

// Loaded with the choices as they come, a profile stored before them publishes
// the very pages of an empty calendar when the calendar holds only series begun
// before the range: the written set of empty lists, byte for byte.
TEST_F(CalendarChoicesPass, AProfileStoredBeforeTheChoicesPublishesTheSamePages)
{
    setClockForTesting([] { return encodeDate(2000, 12, 21); });
    writeFile(path("outlook/calendar.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        "BEGIN:VEVENT\r\nUID:standup@test\r\nDTSTART:19991004T100000\r\nDTEND:19991004T101500\r\n"
        "RRULE:FREQ=DAILY\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:review@test\r\nDTSTART:20001116T140000\r\nDTEND:20001116T150000\r\n"
        "RRULE:FREQ=WEEKLY;INTERVAL=5\r\nSUMMARY:Review\r\nCLASS:PRIVATE\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    writeFile(path("outlook/contacts.vcf"), "");
    writeFile(path("program/registry/HKLM.reg"),
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n\"Profiles\"=\"ab\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\ab]\r\n"
            + kProfileBeforeTheChoices + "\r\n");
    TZUNMainForm& f = startQuietly();
    // The formats and version of the written set; put back however the test ends.
    struct Restore {
        FormatSettings formats = processFormatSettings();
        QString version = VersionText;
        ~Restore()
        {
            processFormatSettings() = formats;
            VersionText = version;
        }
    } restore;
    processFormatSettings() = pagetest::englishDashes();
    VersionText = "1.0.6 Build 2";
    f.LoadProfile("ab");
    EXPECT_FALSE(f.ShowAllOccurrences->isChecked());
    EXPECT_EQ(f.PrivateEntries->currentIndex(), 0);

    const QString golden = QStringLiteral(VELLORA_FIXTURES_DIR "/pages/empty/");
    const auto pages = [&] {
        QStringList names;
        for (const QString& name : filesIn(staging()))
            if (name.endsWith(".htm"))
                names << name;
        return names;
    };
    f.SpeedButtonBrowseLocal->click();
    ASSERT_EQ(pages(), QStringList({ "_2000-12-22.htm", "_calendar.htm", "_contacts.htm", "_today.htm" }));
    for (const QString& name : pages())
        EXPECT_EQ(readFile(staging() + name), readFile(golden + name)) << name.toStdString();

    // The same calendar with every occurrence: the series are there.
    f.ShowAllOccurrences->setChecked(true);
    f.SpeedButtonBrowseLocal->click();
    EXPECT_TRUE(readFile(staging() + "_today.htm").contains("Stand-up"));
    EXPECT_NE(readFile(staging() + "_today.htm"), readFile(golden + "_today.htm"));
}

// Published at 20:00, after the slots' end (17:00), three days run to the page of
// Monday 25 December: that page holds the entry at 10:00 of its date, with
// every occurrence and without.
TEST_F(CalendarChoicesPass, TheLastDayPageHoldsItsEntries)
{
    setClockForTesting([] { return encodeDateTime(2000, 12, 22, 20, 0, 0); });
    writeFile(path("outlook/calendar.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        "BEGIN:VEVENT\r\nUID:brunch@test\r\nDTSTART:20001225T100000\r\nDTEND:20001225T110000\r\n"
        "SUMMARY:Christmas brunch\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    for (const bool every : { false, true }) {
        SCOPED_TRACE(every);
        TZUNMainForm& f = ready();
        f.ShowAllOccurrences->setChecked(every);
        f.SpeedButtonBrowseLocal->click();
        QStringList pages;
        for (const QString& name : filesIn(staging()))
            if (name.endsWith(".htm"))
                pages << name;
        EXPECT_EQ(pages,
            QStringList({ "pw_2000-12-23.htm", "pw_2000-12-24.htm", "pw_2000-12-25.htm", "pw_calendar.htm",
                "pw_contacts.htm", "pw_today.htm" }));
        const QString last = QString::fromLatin1(readFile(staging() + "pw_2000-12-25.htm"));
        const qsizetype ten = last.indexOf(">10:00<");
        ASSERT_GE(ten, 0);
        // In the 10:00 slot.
        EXPECT_GT(last.indexOf("Christmas brunch"), ten);
        EXPECT_LT(last.indexOf("Christmas brunch"), last.indexOf(">10:30<"));
        EXPECT_EQ(todayRows(), QStringList({ "Monday | 10:00 - 11:00 | Christmas brunch" }));
    }
}
