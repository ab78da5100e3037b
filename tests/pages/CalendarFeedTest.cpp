/*
 * Writes the calendar feed for a known set of entries and reads it back with two separate parsers,
 * libical in this process and a Python script in another, to compare the result with fixed lists.
 * The fixture pins the clock and fills the set before a test body runs. The last test swaps in its
 * own entry list and zone and takes the feed text directly, without a file. Event and ReadBack
 * hold plain text, so results compare and print as a whole.
 */
#include "pages/CalendarFeed.h"

#include "ModernPageData.h"
#include "QtPrinters.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libical/ical.h>

using namespace pagetest;

namespace {

// An absolute path, so the probe for the icalendar module and the script that needs it run on the
// same interpreter, whatever PATH says.
const char* const kDebianPython = "/usr/bin/python3";

// The expected lists fill this by position, so moving a member changes the meaning of their rows.
// A DTSTART without a TZID leaves startZone empty.
struct Event {
    QString summary, start, startZone, end, location, cls;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << (QStringList { e.summary, e.start, e.startZone, e.end, e.location, e.cls }.join(" | ")).toStdString();
}

// Gives 20001221 for a date, 20001221T090000 for a local time and a trailing Z for UTC. The char
// buffer belongs to libical and is reused later, hence the copy into a QString.
QString timeText(icaltimetype t)
{
    return QString::fromLatin1(icaltime_as_ical_string(t));
}

// The feed as libical reads it back: the VTIMEZONEs' names and the events.
struct ReadBack {
    QStringList zones;
    std::vector<Event> events;
};

// Text that cannot be parsed gives an empty result, which then fails the comparison in the calling
// test.
ReadBack readWithLibical(const QByteArray& text)
{
    ReadBack r;
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    if (!calendar)
        return r;
    for (icalcomponent* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); z;
         z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        r.zones << QString::fromUtf8(icalproperty_get_tzid(icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY)));
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        Event ev;
        ev.summary = QString::fromUtf8(icalcomponent_get_summary(e));
        icalproperty* start = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
        ev.start = timeText(icalproperty_get_dtstart(start));
        // The zone stands in a parameter of DTSTART, not in its value, so the time text alone
        // would not show a wrong zone.
        icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
        ev.startZone = tzid ? QString::fromUtf8(icalparameter_get_tzid(tzid)) : QString();
        ev.end = timeText(icalproperty_get_dtend(icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)));
        // LOCATION and CLASS are optional; a missing one leaves the empty string that the expected
        // rows have in its place.
        if (icalproperty* l = icalcomponent_get_first_property(e, ICAL_LOCATION_PROPERTY))
            ev.location = QString::fromUtf8(icalproperty_get_location(l));
        if (icalproperty* c = icalcomponent_get_first_property(e, ICAL_CLASS_PROPERTY))
            ev.cls = QString::fromLatin1(icalproperty_get_value_as_string(c));
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(icalcomponent_get_first_property(e, ICAL_UID_PROPERTY));
        EXPECT_TRUE(icalcomponent_get_first_property(e, ICAL_DTSTAMP_PROPERTY));
        r.events.push_back(ev);
    }
    icalcomponent_free(calendar);
    return r;
}

class CalendarFeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setClockForTesting([] { return encodeDateTime(2000, 12, 21, 14, 37, 12); });
        fillModernSet(m_set, m_dir.path() + '/');
    }
    void TearDown() override { setClockForTesting(nullptr); }

    QTemporaryDir m_dir;
    ModernSet m_set;
    RecordingStatusSink m_sink;
};

} // namespace

// Every entry once, on the pages' zone with its VTIMEZONE, an all-day entry
// as dates, the busy entry marked private and without location.
TEST_F(CalendarFeed, ReadBackWithLibical)
{
    WriteCalendarFeed(m_set.inputs, m_sink);
    const QByteArray text = readAll(m_dir.path() + "/team_calendar.ics");
    // Looked at in the raw bytes, because the parsed events no longer tell which line ends the
    // text had.
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\n")) << text.left(80).toStdString();
    const ReadBack r = readWithLibical(text);
    EXPECT_EQ(r.zones, QStringList { "Europe/Berlin" });
    const QString z = "Europe/Berlin";
    // Order and number of events count as well as their values. The end of an all-day entry is
    // exclusive: one day on the 21st ends on 20001222.
    const std::vector<Event> expected = {
        { "Company holiday & party", "20001221", "", "20001222", "Town hall", "" },
        { "Stand-up", "20001221T090000", z, "20001221T091500", "", "" },
        { "Design <review>", "20001221T100000", z, "20001221T113000", "Room \"2\"", "" },
        { "Call with Łódź", "20001221T100000", z, "20001221T103000", "", "" },
        { "Dentist", "20001221T101500", z, "20001221T110000", "", "" },
        { "Release", "20001221T164500", z, "20001221T174500", "", "" },
        { "Dinner", "20001221T180000", z, "20001221T200000", "", "" },
        { "Private appointment", "20001222T140000", z, "20001222T143000", "", "PRIVATE" },
    };
    EXPECT_EQ(r.events, expected);
}

// A reader of its own reads the same entries, on the same zone.
TEST_F(CalendarFeed, ReadBackWithAnIndependentReader)
{
    QProcess probe;
    probe.start(kDebianPython, { "-c", "import icalendar" });
    // An interpreter that does not start makes waitForFinished return false, so that case is
    // skipped too, before the exit code is looked at.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "Debian's python3-icalendar is missing (scripts/install-deps installs it)";

    WriteCalendarFeed(m_set.inputs, m_sink);
    QProcess reader;
    reader.start(kDebianPython,
        { QStringLiteral(VELLORA_SOURCE_DIR "/tests/pages/read_feed.py"), m_dir.path() + "/team_calendar.ics" });
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "zones: Europe/Berlin",
        "Company holiday & party | 2000-12-21 | 2000-12-22 | Town hall | ",
        "Stand-up | 2000-12-21T09:00:00+01:00 Europe/Berlin | 2000-12-21T09:15:00+01:00 Europe/Berlin |  | ",
        "Design <review> | 2000-12-21T10:00:00+01:00 Europe/Berlin | 2000-12-21T11:30:00+01:00 Europe/Berlin | "
        "Room \"2\" | ",
        "Call with Łódź | 2000-12-21T10:00:00+01:00 Europe/Berlin | 2000-12-21T10:30:00+01:00 Europe/Berlin |  | ",
        "Dentist | 2000-12-21T10:15:00+01:00 Europe/Berlin | 2000-12-21T11:00:00+01:00 Europe/Berlin |  | ",
        "Release | 2000-12-21T16:45:00+01:00 Europe/Berlin | 2000-12-21T17:45:00+01:00 Europe/Berlin |  | ",
        "Dinner | 2000-12-21T18:00:00+01:00 Europe/Berlin | 2000-12-21T20:00:00+01:00 Europe/Berlin |  | ",
        "Private appointment | 2000-12-22T14:00:00+01:00 Europe/Berlin | 2000-12-22T14:30:00+01:00 "
        "Europe/Berlin |  | PRIVATE",
    };
    EXPECT_EQ(lines, expected);
}

// An all-day entry of several days, recorded on each of its dates, is one
// entry of the feed; a zone libical does not know gives times in UTC; the
// same entry twice keeps two entries with their own identifiers.
TEST_F(CalendarFeed, SeveralDaysOnceUnknownZoneInUtcTwinsApart)
{
    TAppointmentList list;
    // Three records of one entry, each with the full length of 3 * 1440 = 4320 minutes. As one
    // event they run from the 21st to the exclusive end on the 24th.
    for (int d = 21; d <= 23; ++d)
        addEntry(list, d, 0, 0, "Ski trip", 3 * 1440, "", true);
    // Equal in subject, start and length, so an identifier made from these alone would be the same
    // for both.
    addEntry(list, 21, 9, 0, "Twin", 30);
    addEntry(list, 21, 9, 0, "Twin", 30);
    PageInputs in = m_set.inputs;
    in.appointments = &list;
    in.timeZone = "Nowhere/Atlantis";
    const QByteArray text = calendarFeedText(in);
    const ReadBack r = readWithLibical(text);
    EXPECT_TRUE(r.zones.isEmpty());
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0], (Event { "Ski trip", "20001221", "", "20001224", "", "" }));
    // Not a zone of the system either: the times were on the system's clock, as UTC here.
    EXPECT_TRUE(r.events[1].start.endsWith('Z')) << r.events[1];
    EXPECT_EQ(text.count("UID:"), 3);
    // Two events with one identifier would still give three UID lines, but a set of two. Trimming
    // drops the carriage return that the split leaves.
    QSet<QByteArray> uids;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("UID:"))
            uids.insert(line.trimmed());
    EXPECT_EQ(uids.size(), 3);
}
