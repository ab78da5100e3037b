#include <QCheckBox>
#include <QComboBox>
#include <QTimeZone>
#include <QToolButton>

#include "PublishFixture.h"

#include <libical/ical.h>
#include <vector>

using namespace publishtest;

namespace {

// The clock stands at Friday 22 December 2000, 08:00; three days are published
// in the modern style, with the feed.
class ModernPass : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        for (const char* name : { "vellora.css", "vellora.js" })
            QFile::copy(VELLORA_SOURCE_DIR "/assets/" + QString(name), programDir() + name);
        writeFile(path("outlook/calendar.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VEVENT\r\nUID:standup@test\r\nDTSTART:19991004T100000\r\nDTEND:19991004T101500\r\n"
            "RRULE:FREQ=DAILY\r\nSUMMARY:Stand-up\r\nLOCATION:Room 4\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:doctor@test\r\nDTSTART:20001223T110000\r\nDTEND:20001223T113000\r\n"
            "SUMMARY:Doctor Meyer\r\nLOCATION:Clinic Nord\r\nDESCRIPTION:Bring the X-ray\r\n"
            "CLASS:PRIVATE\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:lawyer@test\r\nDTSTART:20001224T150000\r\nDTEND:20001224T160000\r\n"
            "SUMMARY:Lawyer Stein\r\nLOCATION:Office Stein\r\nDESCRIPTION:Divorce papers\r\n"
            "CLASS:CONFIDENTIAL\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
    }

    TZUNMainForm& modern()
    {
        TZUNMainForm& f = ready();
        f.PageStyle->setCurrentIndex(1);
        f.PublishFeed->setChecked(true);
        return f;
    }

    QByteArray feed() const { return readFile(staging() + "pw_calendar.ics"); }

    QByteArray everythingStaged() const
    {
        QByteArray all;
        for (const QString& name : filesIn(staging()))
            all += readFile(staging() + name);
        return all;
    }
};

} // namespace

// The modern pages keep the classic names; the stylesheet, the optional
// script and the feed are staged beside them, and the today page links the feed.
TEST_F(ModernPass, TheSameNamesWithTheStylesheetAndTheFeed)
{
    TZUNMainForm& f = modern();
    f.SpeedButtonBrowseLocal->click();
    QStringList expected = QStringList { "pw_2000-12-23.htm", "pw_2000-12-24.htm", "pw_calendar.htm", "pw_calendar.ics",
        "pw_contacts.htm", "pw_today.htm", "vellora.css", "vellora.js" }
        + images();
    expected.sort();
    EXPECT_EQ(filesIn(staging()), expected);
    const QByteArray today = readFile(staging() + "pw_today.htm");
    EXPECT_TRUE(today.startsWith("<!DOCTYPE html>\n")) << today.left(100).toStdString();
    EXPECT_TRUE(today.contains("<a href=\"pw_calendar.ics\" type=\"text/calendar\""));
    EXPECT_TRUE(today.contains("<link rel=\"stylesheet\" href=\"vellora.css\">"));
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl::fromLocalFile(staging() + "pw_today.htm") });

    // Back to the classic style: the same pages as before, no stylesheet.
    f.PageStyle->setCurrentIndex(0);
    f.PublishFeed->setChecked(false);
    f.SpeedButtonBrowseLocal->click();
    EXPECT_FALSE(filesIn(staging()).contains("vellora.css"));
    EXPECT_FALSE(filesIn(staging()).contains("vellora.js"));
    EXPECT_FALSE(filesIn(staging()).contains("pw_calendar.ics"));
    EXPECT_TRUE(readFile(staging() + "pw_today.htm").startsWith("<html>\r\n"));
}

// With every occurrence shown, the daily series is in the feed once per
// published date; shown only as busy or left out, a private or confidential
// entry leaves its subject, location and description nowhere in the set.
TEST_F(ModernPass, TheFeedByTheCalendarChoices)
{
    const struct {
        int privateEntries;
        int busy;
    } cases[] = { { 0, 0 }, { 1, 2 }, { 2, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.privateEntries);
        TZUNMainForm& f = modern();
        f.ShowAllOccurrences->setChecked(true);
        f.PrivateEntries->setCurrentIndex(c.privateEntries);
        f.SpeedButtonBrowseLocal->click();
        const QByteArray ics = feed();
        EXPECT_EQ(ics.count("SUMMARY:Stand-up\r\n"), 3) << ics.toStdString();
        EXPECT_EQ(ics.count("LOCATION:Room 4\r\n"), 3);
        EXPECT_EQ(ics.count("BEGIN:VEVENT"), c.privateEntries == 2 ? 3 : 5);
        EXPECT_EQ(ics.count("SUMMARY:Private appointment\r\n"), c.busy);
        const QByteArray all = everythingStaged();
        for (const char* secret : { "Doctor", "Meyer", "Clinic", "X-ray", "Lawyer", "Stein", "Divorce" }) {
            if (c.privateEntries == 0)
                continue;
            EXPECT_FALSE(all.contains(secret)) << secret;
        }
        if (c.privateEntries == 0) {
            EXPECT_TRUE(ics.contains("SUMMARY:Doctor Meyer\r\n"));
            EXPECT_FALSE(ics.contains("X-ray")) << "descriptions are never published";
        }
    }
}

// A daily series kept on another zone's clock: each occurrence in the feed
// stands at the same instant as in the calendar, on whichever zone the feed
// names, with that zone's definition when it is not UTC.
TEST_F(ModernPass, TheFeedKeepsTheInstantOfAnEntryOfAnotherZone)
{
    writeFile(path("outlook/calendar.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
        "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
        "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:call@test\r\nDTSTART;TZID=America/New_York:20001201T100000\r\n"
        "DTEND;TZID=America/New_York:20001201T103000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Call with New York\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    TZUNMainForm& f = modern();
    f.ShowAllOccurrences->setChecked(true);
    f.SpeedButtonBrowseLocal->click();
    const QByteArray ics = feed();
    icalcomponent* calendar = icalparser_parse_string(ics.constData());
    ASSERT_NE(calendar, nullptr) << ics.toStdString();
    std::vector<qint64> starts, ends;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // The start's zone, found in the feed's own VTIMEZONE (or UTC).
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const icaltimetype end = icalcomponent_get_dtend(e);
        ASSERT_TRUE(start.zone != nullptr || icaltime_is_utc(start)) << ics.toStdString();
        starts.push_back(qint64(icaltime_as_timet_with_zone(start, start.zone)));
        ends.push_back(qint64(icaltime_as_timet_with_zone(end, end.zone)));
    }
    icalcomponent_free(calendar);
    // 10:00 in New York in December is 15:00 UTC; the three published dates.
    std::vector<qint64> expectedStarts, expectedEnds;
    for (int day : { 22, 23, 24 }) {
        const QDateTime at(QDate(2000, 12, day), QTime(15, 0), QTimeZone::utc());
        expectedStarts.push_back(at.toSecsSinceEpoch());
        expectedEnds.push_back(at.addSecs(30 * 60).toSecsSinceEpoch());
    }
    EXPECT_EQ(starts, expectedStarts) << ics.toStdString();
    EXPECT_EQ(ends, expectedEnds);
}
