#include "formats/icalendar/ICalendarFile.h"
#include "base/Error.h"
#include "outlook/OutlookTestSupport.h"

#include <QRandomGenerator>

using namespace outlooktest;

namespace {

const CalendarEntry* entryNamed(const CalendarContents& c, const QString& subject)
{
    for (const CalendarEntry& e : c.entries)
        if (e.subject == subject)
            return &e;
    return nullptr;
}

CalendarContents readFixture(const QString& name)
{
    return ICalendarFile::read(fixture(name), {});
}

} // namespace

TEST(ICalendarFile, MapsEachEntryOntoTheLocalClock)
{
    ScopedLocalZone zone;
    const CalendarContents c = readFixture(QStringLiteral("mapping.ics"));
    struct Case {
        const char* subject;
        const char* location;
        TDateTime start, end;
        bool allDay;
        int sensitivity;
    } cases[] = {
        // Floating times stand as written; escapes of SUMMARY and LOCATION undone.
        { "Budget, Q1 & <review>", "Room 4; second floor", at(2024, 3, 5, 9, 30), at(2024, 3, 5, 11), false, 2 },
        // A UTC time converted; DTSTART + DURATION.
        { "UTC call", "", at(2024, 3, 5, 9), at(2024, 3, 5, 9, 45), false, 3 },
        // A Windows zone name through its VTIMEZONE, in summer time.
        { "Windows zone", "", at(2024, 7, 1, 14), at(2024, 7, 1, 15), false, 0 },
        // A zone only the file knows: +03:00 all year.
        { "Own zone of the file", "", at(2024, 3, 5, 10), at(2024, 3, 5, 11), false, 0 },
        // A Windows zone name without VTIMEZONE, through the system zone database.
        { "Windows name without VTIMEZONE", "", at(2024, 3, 5, 15), at(2024, 3, 5, 16), false, 0 },
        // New York has changed its clock and Berlin not yet: five hours apart, not six.
        { "New York after its clock change", "", at(2024, 3, 12, 14), at(2024, 3, 12, 14, 30), false, 0 },
        // The local clock changes at 01:00 UTC that night.
        { "UTC after the local clock change", "", at(2024, 3, 31, 3, 30), at(2024, 3, 31, 4), false, 0 },
        // DATE values: local midnight, DTEND exclusive, CLASS in lower case.
        { "Conference", "", at(2024, 3, 6), at(2024, 3, 8), true, 2 },
        { "Holiday", "", at(2024, 3, 11), at(2024, 3, 12), true, 0 },
        { "Reminder", "", at(2024, 3, 12, 16, 30), at(2024, 3, 12, 16, 30), false, 0 },
        { "Folded summary over two lines", "", at(2024, 3, 13, 10), at(2024, 3, 13, 11, 30), false, 0 },
    };
    ASSERT_EQ(c.entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const CalendarEntry& e = c.entries[i]; // file order
        SCOPED_TRACE(k.subject);
        EXPECT_EQ(e.subject, QString::fromUtf8(k.subject));
        EXPECT_EQ(e.location, QString::fromUtf8(k.location));
        EXPECT_EQ(shown(e.start), shown(k.start));
        EXPECT_EQ(shown(e.end), shown(k.end));
        EXPECT_EQ(e.allDay, k.allDay);
        EXPECT_EQ(e.sensitivity, k.sensitivity);
        EXPECT_FALSE(e.recurring);
    }
    EXPECT_TRUE(c.warnings.isEmpty()) << c.warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(ICalendarFile, LineFeedAndCarriageReturnLineFeedFilesReadAlike)
{
    ScopedLocalZone zone;
    // mapping.ics is written with CR LF, recurrence.ics with LF alone.
    ASSERT_TRUE(fixtureBytes(QStringLiteral("mapping.ics")).contains("\r\n"));
    ASSERT_FALSE(fixtureBytes(QStringLiteral("recurrence.ics")).contains('\r'));
    for (const char* name : { "mapping.ics", "recurrence.ics" }) {
        SCOPED_TRACE(name);
        const QByteArray original = fixtureBytes(QString::fromLatin1(name));
        QByteArray lf = original;
        lf.replace("\r\n", "\n");
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        const CalendarContents a = ICalendarFile::parse(lf, {});
        const CalendarContents b = ICalendarFile::parse(crlf, {});
        ASSERT_EQ(a.entries.size(), b.entries.size());
        ASSERT_FALSE(a.entries.empty());
        for (size_t i = 0; i < a.entries.size(); ++i) {
            EXPECT_EQ(a.entries[i].subject, b.entries[i].subject);
            EXPECT_EQ(a.entries[i].start, b.entries[i].start);
            EXPECT_EQ(a.entries[i].occurrences(), b.entries[i].occurrences());
        }
    }
}

TEST(ICalendarFile, SeriesCarryTheirOccurrenceStarts)
{
    ScopedLocalZone zone;
    const CalendarContents c = readFixture(QStringLiteral("recurrence.ics"));
    auto starts = [](const CalendarEntry* e) {
        std::vector<std::string> out;
        for (qint64 s : e->occurrences())
            out.push_back(shown(double(s) / kSecondsPerDay));
        return out;
    };
    // An override is not an entry of its own.
    EXPECT_EQ(entryNamed(c, QStringLiteral("Weekly review (moved)")), nullptr);

    const CalendarEntry* weekly = entryNamed(c, QStringLiteral("Weekly review"));
    ASSERT_TRUE(weekly);
    EXPECT_TRUE(weekly->recurring);
    // Tuesdays and Thursdays; the 14th excluded, the 19th moved to the 20th at 15:30;
    // the Berlin series keeps 10:00 across the clock change.
    EXPECT_EQ(starts(weekly),
        (std::vector<std::string> { "2024-03-05 10:00:00", "2024-03-07 10:00:00", "2024-03-12 10:00:00",
            "2024-03-20 15:30:00", "2024-03-21 10:00:00", "2024-03-26 10:00:00", "2024-03-28 10:00:00" }));

    // A UTC series moves on the local clock when the local clock changes.
    EXPECT_EQ(starts(entryNamed(c, QStringLiteral("Daily in UTC across the clock change"))),
        (std::vector<std::string> {
            "2024-03-29 10:00:00", "2024-03-30 10:00:00", "2024-03-31 11:00:00", "2024-04-01 11:00:00" }));

    // RDATE with its own TZID (libical drops it from the value).
    EXPECT_EQ(starts(entryNamed(c, QStringLiteral("Extra dates in New York"))),
        (std::vector<std::string> { "2024-03-04 15:00:00", "2024-03-05 15:00:00", "2024-03-15 14:00:00" }));

    const CalendarEntry* rdateOnly = entryNamed(c, QStringLiteral("Two dates"));
    ASSERT_TRUE(rdateOnly);
    EXPECT_TRUE(rdateOnly->recurring);
    EXPECT_EQ(starts(rdateOnly), (std::vector<std::string> { "2024-04-01 14:00:00", "2024-04-05 14:00:00" }));

    EXPECT_EQ(starts(entryNamed(c, QStringLiteral("Daily with one cancelled"))),
        (std::vector<std::string> { "2024-03-04 07:00:00", "2024-03-06 07:00:00" }));
}

// A series answers for one start without working out its whole list: the
// answers agree with the list at every occurrence, beside each, and on the
// collection's half-hour probes of the first days.
TEST(ICalendarFile, AskingAboutOneStartAgreesWithTheWholeList)
{
    ScopedLocalZone zone;
    const CalendarContents asked = readFixture(QStringLiteral("recurrence.ics"));
    const CalendarContents listed = readFixture(QStringLiteral("recurrence.ics"));
    ASSERT_EQ(asked.entries.size(), listed.entries.size());
    int series = 0;
    for (size_t i = 0; i < asked.entries.size(); ++i) {
        const CalendarEntry& e = asked.entries[i];
        if (!e.recurring)
            continue;
        ++series;
        SCOPED_TRACE(e.subject.toStdString());
        const std::vector<qint64>& all = listed.entries[i].occurrences();
        std::vector<qint64> probes;
        for (qint64 s : all)
            for (qint64 d : { -1800, -1, 0, 1, 1800 })
                probes.push_back(s + d);
        const qint64 firstDay = localSecondOf(e.start) / 86400 * 86400;
        for (qint64 s = firstDay; s < firstDay + 40 * 86400; s += 1800)
            probes.push_back(s);
        std::sort(probes.begin(), probes.end());
        for (qint64 s : probes)
            EXPECT_EQ(e.series->contains(s), std::binary_search(all.begin(), all.end(), s))
                << shown(double(s) / kSecondsPerDay);
    }
    EXPECT_GE(series, 8);
}

TEST(ICalendarFile, AnEndlessSeriesIsCutByDateBeyondAYear)
{
    ScopedLocalZone zone;
    const CalendarContents c = readFixture(QStringLiteral("recurrence.ics"));
    const CalendarEntry* endless = entryNamed(c, QStringLiteral("Endless daily"));
    ASSERT_TRUE(endless);
    const auto& s = endless->occurrences();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(shown(double(s.front()) / kSecondsPerDay), "2024-03-01 08:30:00");
    // The collection probes up to 367 days after the first start.
    const qint64 lastNeeded = localSecondOf(at(2024, 3, 1, 8, 30) + 367);
    EXPECT_TRUE(std::binary_search(s.begin(), s.end(), lastNeeded));
    EXPECT_LT(s.size(), size_t(1000));
}

TEST(ICalendarFile, AUtcUntilEndsASeriesInASystemZoneAtItsInstant)
{
    ScopedLocalZone zone;
    // Zones named without VTIMEZONE come from the system database; the UNTIL in UTC
    // is the very instant of the last occurrence, or falls just before one.
    struct Case {
        const char* tzid;
        const char* start;
        const char* until;
        std::vector<std::string> starts;
    } cases[] = {
        // 23:30 Berlin on the 3rd is 22:30 UTC: the third occurrence stays.
        { "Europe/Berlin", "20240101T233000", "20240103T223000Z",
            { "2024-01-01 23:30:00", "2024-01-02 23:30:00", "2024-01-03 23:30:00" } },
        // 18:59:59 in New York on the 3rd: its 20:00 occurrence of that day is gone.
        { "America/New_York", "20240101T200000", "20240103T235959Z", { "2024-01-02 02:00:00", "2024-01-03 02:00:00" } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tzid);
        const QByteArray ics = QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:u\r\nSUMMARY:S\r\n")
            + "DTSTART;TZID=" + k.tzid + ":" + k.start + "\r\nRRULE:FREQ=DAILY;UNTIL=" + k.until
            + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const CalendarContents c = ICalendarFile::parse(ics, {});
        ASSERT_EQ(c.entries.size(), size_t(1));
        std::vector<std::string> starts;
        for (qint64 s : c.entries[0].occurrences())
            starts.push_back(shown(double(s) / kSecondsPerDay));
        EXPECT_EQ(starts, k.starts);
    }
}

TEST(ICalendarFile, BrokenEntriesArePassedOverWithAWarning)
{
    ScopedLocalZone zone;
    const CalendarContents c = readFixture(QStringLiteral("bad_entries.ics"));
    QStringList subjects;
    for (const CalendarEntry& e : c.entries)
        subjects << e.subject;
    // The unknown zone keeps its time as written; the rule that matches nothing
    // still has its entry, with its start as the only occurrence.
    EXPECT_EQ(subjects,
        (QStringList { QStringLiteral("Good one"), QStringLiteral("Unknown zone"), QStringLiteral("Impossible rule"),
            QStringLiteral("Good two") }));
    EXPECT_EQ(shown(c.entries[1].start), "2024-03-06 10:00:00");
    EXPECT_EQ(c.entries[2].occurrences().size(), size_t(1)); // its start alone
    const QString warnings = c.warnings.join(QLatin1Char('\n'));
    for (const char* expected :
        { "entry 1 \"No start\" passed over: no DTSTART", "entry 3 \"Invalid date\" passed over",
            "unknown time zone \"Mars/Olympus Mons\"", "\"Orphan override\" passed over" })
        EXPECT_TRUE(warnings.contains(QString::fromUtf8(expected))) << expected << "\n" << warnings.toStdString();
}

TEST(ICalendarFile, ATruncatedFileKeepsItsWholeEntries)
{
    const CalendarContents c = readFixture(QStringLiteral("truncated.ics"));
    ASSERT_GE(c.entries.size(), size_t(1));
    EXPECT_EQ(c.entries[0].subject, QStringLiteral("Whole entry"));
    for (const CalendarEntry& e : c.entries)
        EXPECT_NE(e.subject, QStringLiteral("Cut entry")) << "a start cut in the middle is no date";
}

TEST(ICalendarFile, DamagedLinesArePassedOverWithAWarningNamingThem)
{
    ScopedLocalZone zone;
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const QByteArray first = "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:First\r\nDTSTART:20240305T090000\r\nEND:VEVENT\r\n";
    const QByteArray second = "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Second\r\nDTSTART:20240306T090000\r\nEND:VEVENT\r\n";
    const QByteArray tail = "END:VCALENDAR\r\n";
    QByteArray block(4096, '\0');
    QRandomGenerator rng(7);
    for (char& b : block)
        b = char(rng.bounded(256));
    block[10] = '\0';
    QByteArray highBytes; // binary without a NUL byte or a line end
    for (int b = 0x80; b <= 0xFF; ++b)
        highBytes.append(char(b));
    const struct {
        const char* what;
        QByteArray bytes;
        const char* warning;
        const char* alsoRead = "First";
    } cases[] = {
        { "a NUL byte in an unknown property", head + first + QByteArray("X-NOTE:a\0b\r\n", 12) + second + tail,
            "line 8 passed over: it holds a NUL byte" },
        { "a NUL byte in an entry's summary",
            head + "BEGIN:VEVENT\r\nUID:c\r\n" + QByteArray("SUMMARY:Lost\0\r\n", 15)
                + "DTSTART:20240304T090000\r\nEND:VEVENT\r\n" + first + second + tail,
            "line 5 passed over: it holds a NUL byte" },
        { "a binary block between the entries", head + first + "\r\n" + block + "\r\n" + second + tail,
            "line 9 passed over: it holds a NUL byte" },
        { "a binary block without a NUL byte", head + first + "\r\n" + highBytes + "\r\n" + second + tail,
            "line 9 passed over: it is no content line" },
        { "an END without a value inside an entry",
            head + "BEGIN:VEVENT\r\nUID:c\r\nEND\r\nSUMMARY:Third\r\nDTSTART:20240307T090000\r\nEND:VEVENT\r\n" + first
                + second + tail,
            "line 5 passed over: it is no content line", "Third" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const CalendarContents c = ICalendarFile::parse(k.bytes, {});
        QStringList subjects;
        for (const CalendarEntry& e : c.entries)
            subjects << e.subject;
        EXPECT_TRUE(subjects.contains(QStringLiteral("First")) && subjects.contains(QStringLiteral("Second"))
            && subjects.contains(QString::fromUtf8(k.alsoRead)))
            << subjects.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(c.warnings.contains(QString::fromUtf8(k.warning))) << c.warnings.join('\n').toStdString();
    }
}

TEST(ICalendarFile, Utf16WithoutAByteOrderMarkReadsAsUtf8Does)
{
    ScopedLocalZone zone;
    const QByteArray utf8 = fixtureBytes(QStringLiteral("mapping.ics"));
    const QString text = QString::fromUtf8(utf8);
    QByteArray little, big;
    for (const QChar c : text) {
        little.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const CalendarContents expected = ICalendarFile::parse(utf8, {});
    ASSERT_FALSE(expected.entries.empty());
    for (const QByteArray& bytes : { little, big }) {
        const CalendarContents c = ICalendarFile::parse(bytes, {});
        ASSERT_EQ(c.entries.size(), expected.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(c.entries[i].subject, expected.entries[i].subject);
            EXPECT_EQ(c.entries[i].start, expected.entries[i].start);
        }
        EXPECT_EQ(c.warnings, expected.warnings);
    }
}

TEST(ICalendarFile, FilesThatAreNoCalendarRaise)
{
    QByteArray binary(64 * 1024, '\0');
    QRandomGenerator rng(42);
    for (char& b : binary)
        b = char(rng.bounded(256));
    const QByteArray withCalendarAndNul = QByteArray("BEGIN:VCALENDAR\r\n") + binary;
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "binary", binary },
        { "binary after a calendar header", withCalendarAndNul },
        { "plain text", "just some notes\nabout nothing\n" },
        { "a contacts file", fixtureBytes(QStringLiteral("v30.vcf")) },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_THROW(ICalendarFile::parse(k.bytes, {}), Error);
    }
    // The reason is in the message.
    try {
        ICalendarFile::parse(withCalendarAndNul, {});
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nothing readable follows its BEGIN:VCALENDAR line")))
            << e.message().toStdString();
    }
    // Empty files are empty calendars.
    EXPECT_TRUE(ICalendarFile::parse(QByteArray(), {}).entries.empty());
    EXPECT_TRUE(ICalendarFile::parse("\r\n  \n", {}).entries.empty());
}

TEST(ICalendarFile, AMissingFileIsEmptyAndAnUnreadableOneRaises)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ICalendarFile::read(dir.filePath(QStringLiteral("calendar.ics")), {}).entries.empty());
    // A folder standing where the file must be cannot be read.
    QDir(dir.path()).mkdir(QStringLiteral("calendar.ics"));
    EXPECT_THROW(ICalendarFile::read(dir.filePath(QStringLiteral("calendar.ics")), {}), Error);
}

TEST(ICalendarFile, FiftyMegabytesNeitherCrashNorHang)
{
    ScopedLocalZone zone;
    // One entry of garbage 50 MB long, and 50 MB of entries.
    QByteArray garbage = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20240305T090000\r\nSUMMARY:";
    garbage.append(QByteArray(50 * 1024 * 1024, 'x'));
    garbage.append("\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const CalendarContents a = ICalendarFile::parse(garbage, {});
    ASSERT_EQ(a.entries.size(), size_t(1));
    // A content line that long is cut (libical needs minutes for it otherwise).
    EXPECT_EQ(a.entries[0].subject.size(), 64 * 1024 - int(strlen("SUMMARY:")));
    EXPECT_EQ(a.warnings, QStringList { QStringLiteral("1 content lines longer than 65536 bytes were cut") });

    QByteArray many = "BEGIN:VCALENDAR\r\n";
    const QByteArray event = "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:Repeated entry with a fairly long subject text\r\n"
                             "DTSTART:20240305T090000\r\nDTEND:20240305T100000\r\nEND:VEVENT\r\n";
    while (many.size() < 50 * 1024 * 1024)
        many.append(event);
    many.append("END:VCALENDAR\r\n");
    const CalendarContents b = ICalendarFile::parse(many, {});
    EXPECT_GT(b.entries.size(), size_t(300000));
}

// Every TZID (DTSTART, DTEND, EXDATE, RDATE, RECURRENCE-ID) is resolved alike:
// the file's own VTIMEZONE of that name, an IANA name, a Windows zone id, a
// display name "(UTC+hh:mm) ..." as that fixed offset, else as written with one
// warning for the name. The local clock is UTC here, so each time shows its
// instant; 10:00 on 15 July 2024 is in summer time wherever there is one.
TEST(ICalendarFile, EveryZoneNameGivesItsInstant)
{
    ScopedLocalZone zone(QByteArrayLiteral("UTC"));
    const QByteArray fixedThree = "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\nBEGIN:STANDARD\r\n"
                                  "DTSTART:16010101T000000\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\n"
                                  "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    const QByteArray amsterdamWithSummer
        = "BEGIN:VTIMEZONE\r\nTZID:(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna\r\n"
          "BEGIN:STANDARD\r\nDTSTART:16011028T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
          "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
          "BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
          "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    const struct Case {
        const char* tzid;
        QByteArray zones; // the file's VTIMEZONEs
        int hour, minute; // what 10:00 on the 15th stands for in UTC
        bool warned;
    } cases[] = {
        { "Europe/Berlin", "", 8, 0, false },
        { "America/New_York", "", 14, 0, false },
        { "W. Europe Standard Time", "", 8, 0, false },
        { "GMT Standard Time", "", 9, 0, false },
        { "AUS Eastern Standard Time", "", 0, 0, false },
        { "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", "", 9, 0, false },
        { "(GMT+10:00) Canberra, Melbourne, Sydney", "", 0, 0, false },
        { "(UTC-05:00) Eastern Time (US & Canada)", "", 15, 0, false },
        { "(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi", "", 4, 30, false },
        { "(UTC) Dublin, Edinburgh, Lisbon, London", "", 10, 0, false },
        { "/mozilla.org/20050126_1/America/New_York", "", 14, 0, false },
        // The file's own zone comes before every other reading of its name.
        { "W. Europe Standard Time", fixedThree, 7, 0, false },
        { "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", amsterdamWithSummer, 8, 0, false },
        { "Mars/Olympus Mons", "", 10, 0, true },
        { "(UTC+01:00 Amsterdam", "", 10, 0, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tzid) + (k.zones.isEmpty() ? "" : " (own VTIMEZONE)"));
        const QByteArray tz = QByteArray(";TZID=\"") + k.tzid + "\":";
        // A single entry, and a weekly series from the 1st: the 8th excluded,
        // the 16th added, the 22nd moved by two hours.
        const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + k.zones
            + "BEGIN:VEVENT\r\nUID:one\r\nSUMMARY:One\r\nDTSTART" + tz + "20240715T100000\r\nDTEND" + tz
            + "20240715T110000\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Weekly\r\nDTSTART"
            + tz + "20240701T100000\r\nDTEND" + tz + "20240701T103000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE" + tz
            + "20240708T100000\r\nRDATE" + tz + "20240716T100000\r\nEND:VEVENT\r\n"
            + "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Weekly moved\r\nRECURRENCE-ID" + tz + "20240722T100000\r\nDTSTART"
            + tz + "20240722T120000\r\nDTEND" + tz + "20240722T123000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const CalendarContents c = ICalendarFile::parse(ics, {});
        ASSERT_EQ(c.entries.size(), size_t(2));
        const TDateTime offset = encodeTime(k.hour, k.minute, 0, 0) - encodeTime(10, 0, 0, 0);
        EXPECT_EQ(shown(c.entries[0].start), shown(at(2024, 7, 15, 10) + offset));
        EXPECT_EQ(shown(c.entries[0].end), shown(at(2024, 7, 15, 11) + offset));
        std::vector<std::string> starts;
        for (qint64 s : c.entries[1].occurrences())
            starts.push_back(shown(double(s) / kSecondsPerDay));
        EXPECT_EQ(starts,
            (std::vector<std::string> { shown(at(2024, 7, 1, 10) + offset), shown(at(2024, 7, 15, 10) + offset),
                shown(at(2024, 7, 16, 10) + offset), shown(at(2024, 7, 22, 12) + offset) }));
        const QString unknown = QStringLiteral("unknown time zone \"%1\"").arg(QString::fromUtf8(k.tzid));
        EXPECT_EQ(c.warnings.filter(unknown).size(), k.warned ? 1 : 0) << c.warnings.join('\n').toStdString();
        EXPECT_EQ(c.warnings.size(), k.warned ? 1 : 0) << c.warnings.join('\n').toStdString();
    }
}

// Outlook writes an all-day series every two weeks with EXDATE at the midnight
// of its own zone and UNTIL at the UTC instant its last day begins: the series
// leaves out the dates excluded and keeps its last date, whatever the local
// clock. A RECURRENCE-ID at such a midnight moves its date.
TEST(ICalendarFile, AnOutlookAllDaySeriesExcludesAndEndsByItsDates)
{
    const QByteArray ics
        = "BEGIN:VCALENDAR\r\nPRODID:-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN\r\n"
          "VERSION:2.0\r\nMETHOD:PUBLISH\r\n"
          "BEGIN:VTIMEZONE\r\nTZID:GMT Standard Time\r\n"
          "BEGIN:STANDARD\r\nDTSTART:16011028T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
          "TZOFFSETFROM:+0100\r\nTZOFFSETTO:-0000\r\nEND:STANDARD\r\n"
          "BEGIN:DAYLIGHT\r\nDTSTART:16010325T010000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
          "TZOFFSETFROM:-0000\r\nTZOFFSETTO:+0100\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
          "BEGIN:VEVENT\r\nCLASS:PUBLIC\r\nDTSTART;VALUE=DATE:20240506\r\nDTEND;VALUE=DATE:20240507\r\n"
          "EXDATE;TZID=GMT Standard Time:20240603T000000,20240715T000000\r\n"
          "RRULE:FREQ=WEEKLY;UNTIL=20240728T230000Z;INTERVAL=2;BYDAY=MO;WKST=SU\r\n"
          "SUMMARY:Bins out\r\nUID:040000008200E00074C5B7101A82E008000000001\r\n"
          "X-MICROSOFT-CDO-ALLDAYEVENT:TRUE\r\nEND:VEVENT\r\n"
          "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240521\r\nDTEND;VALUE=DATE:20240522\r\n"
          "RECURRENCE-ID;TZID=GMT Standard Time:20240520T000000\r\nSUMMARY:Bins out (Tuesday)\r\n"
          "UID:040000008200E00074C5B7101A82E008000000001\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Without an EXDATE the series' zone is the file's only VTIMEZONE.
    QByteArray withoutExdate = ics;
    withoutExdate.replace("EXDATE;TZID=GMT Standard Time:20240603T000000,20240715T000000\r\n", "");
    ASSERT_NE(withoutExdate, ics);
    for (const QByteArray& local : { QByteArrayLiteral("Europe/London"), QByteArrayLiteral("America/New_York"),
             QByteArrayLiteral("Asia/Tokyo") }) {
        SCOPED_TRACE(local.toStdString());
        ScopedLocalZone zone(local);
        const auto starts = [](const QByteArray& text) {
            const CalendarContents c = ICalendarFile::parse(text, {});
            EXPECT_TRUE(c.warnings.isEmpty()) << c.warnings.join('\n').toStdString();
            std::vector<std::string> out;
            for (qint64 s : c.entries.at(0).occurrences())
                out.push_back(shown(double(s) / kSecondsPerDay));
            return out;
        };
        EXPECT_EQ(starts(ics),
            (std::vector<std::string> { "2024-05-06 00:00:00", "2024-05-21 00:00:00", "2024-06-17 00:00:00",
                "2024-07-01 00:00:00", "2024-07-29 00:00:00" }));
        EXPECT_EQ(starts(withoutExdate),
            (std::vector<std::string> { "2024-05-06 00:00:00", "2024-05-21 00:00:00", "2024-06-03 00:00:00",
                "2024-06-17 00:00:00", "2024-07-01 00:00:00", "2024-07-15 00:00:00", "2024-07-29 00:00:00" }));
    }
}
