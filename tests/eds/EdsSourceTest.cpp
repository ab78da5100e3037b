// Whole passes reading this computer's calendars from the real Evolution Data
// Server on the binary's private bus, compared with passes over the same data
// as files in a folder; and vellora-publish where the service cannot be had.
#include "DesktopData.h"
#include "PrivateBus.h"
#include "gui/tabs/CalendarSourceGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>

#include "QtPrinters.h"
#include "e2e/PublishFixture.h"

using namespace publishtest;

namespace {

class DesktopPublish : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        // 4 January 2027, 08:00: the fixture's entries lie ahead.
        setClockForTesting([] { return encodeDateTime(2027, 1, 4, 8, 0, 0); });
        for (const char* name : { "calendar.ics", "contacts.vcf" })
            writeFile(path("outlook/") + name, readFile(QStringLiteral(VELLORA_FIXTURES_DIR "/eds/") + name));
    }

    TZUNMainForm& readyForDesktop()
    {
        TZUNMainForm& f = ready();
        f.DayDuration->setValue(14);
        CalendarSourceGroup& g = *f.SourceGroup;
        g.DesktopSource->click();
        g.SourceCalendar->setCurrentIndex(g.SourceCalendar->findText("Team calendar"));
        g.SourceAddressBook->setCurrentIndex(g.SourceAddressBook->findText("Colleagues"));
        return f;
    }

    std::map<QString, QByteArray> stagedFiles() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : filesIn(staging()))
            files[name] = readFile(staging() + name);
        return files;
    }

    static QStringList differences(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
    {
        QStringList names;
        for (const auto& [name, bytes] : a)
            if (!b.count(name) || b.at(name) != bytes)
                names.append(name);
        for (const auto& [name, bytes] : b)
            if (!a.count(name))
                names.append(name);
        return names;
    }

    static QStringList itemsOf(const QComboBox* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->itemText(i));
        return items;
    }
};

} // namespace

// The lists name what the service holds, by display name: the default first,
// the birthdays calendar last and never the one taken.
TEST_F(DesktopPublish, TheListsShowTheServicesCalendarsAndAddressBooksByName)
{
    TZUNMainForm& f = ready();
    CalendarSourceGroup& g = *f.SourceGroup;
    EXPECT_FALSE(g.DesktopSource->isHidden());
    g.DesktopSource->click();
    EXPECT_EQ(itemsOf(g.SourceCalendar), QStringList({ "Personal", "Team calendar", "Birthdays & Anniversaries" }));
    EXPECT_EQ(g.SourceCalendar->currentText(), "Personal");
    EXPECT_EQ(itemsOf(g.SourceAddressBook), QStringList({ "Personal", "Colleagues" }));
    EXPECT_EQ(g.SourceAddressBook->currentText(), "Personal");
    EXPECT_EQ(g.lbDesktopSource->text(), "");
    EXPECT_TRUE(g.SourceCalendar->isEnabled());
    EXPECT_FALSE(g.edSourceServer->isEnabled());
    EXPECT_FALSE(g.edSourcePassword->isEnabled());

    // Stored as the UIDs; shown by name again once the service is asked.
    g.SourceCalendar->setCurrentIndex(1);
    g.SourceAddressBook->setCurrentIndex(1);
    f.SaveProfile();
    form.reset();
    TZUNMainForm& again = startQuietly();
    CalendarSourceGroup& h = *again.SourceGroup;
    EXPECT_EQ(h.kind(), CalendarSourceKind::Desktop);
    EXPECT_EQ(h.calendarHref(), desktopdata::kCalendarUid);
    EXPECT_EQ(h.addressBookHref(), desktopdata::kAddressBookUid);
    EXPECT_TRUE(h.showDesktopCalendars());
    EXPECT_EQ(h.SourceCalendar->currentText(), "Team calendar");
    EXPECT_EQ(h.SourceAddressBook->currentText(), "Colleagues");
    EXPECT_EQ(h.calendarHref(), desktopdata::kCalendarUid);

    // Back to a server: its lists start empty, no UID is sent as an address.
    h.ServerSource->click();
    EXPECT_EQ(h.SourceCalendar->count(), 0);
    EXPECT_EQ(h.calendarHref(), "");
}

// Without a session bus (as under cron) the choice says so, and its lists
// stay as they were.
TEST_F(DesktopPublish, TheChoiceSaysWhenTheServiceCannotBeReached)
{
    TZUNMainForm& f = ready();
    CalendarSourceGroup& g = *f.SourceGroup;
    g.DesktopSource->click();
    ASSERT_EQ(g.SourceCalendar->count(), 3);
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("no-runtime")));
    EXPECT_FALSE(g.showDesktopCalendars());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(g.lbDesktopSource->text(),
        "Not available: this session has no D-Bus session bus (a systemd user timer has one, cron usually not)");
    EXPECT_EQ(g.SourceCalendar->count(), 3);
    EXPECT_TRUE(g.showDesktopCalendars());
    EXPECT_EQ(g.lbDesktopSource->text(), "");
}

// The pages published from the service are those of the same data as files,
// byte for byte: a weekly series with an excluded and a moved occurrence, a
// series whose occurrence was moved out of the days published, an all-day
// entry of three days, a private entry and one in another zone; in either
// page style, the modern one with its feed.
TEST_F(DesktopPublish, PagesFromTheServiceAreThePagesFromTheFolder)
{
    const struct {
        const char* name;
        bool every;
        int privateEntries;
        bool modern;
    } cases[] = {
        { "as the search finds them", false, 0, false },
        { "every occurrence", true, 0, false },
        { "every occurrence, private ones as busy", true, 1, false },
        { "private ones left out", false, 2, false },
        { "modern pages and the feed", false, 0, true },
        { "modern pages and the feed, every occurrence, private ones as busy", true, 1, true },
    };
    auto choose = [](TZUNMainForm& f, const auto& c) {
        f.ShowAllOccurrences->setChecked(c.every);
        f.PrivateEntries->setCurrentIndex(c.privateEntries);
        f.PageStyle->setCurrentIndex(c.modern ? 1 : 0);
        f.PublishFeed->setChecked(c.modern);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZUNMainForm& f = ready();
        f.DayDuration->setValue(14);
        choose(f, c);
        f.PublishNow();
        ASSERT_EQ(f.lastPassEnd(), PassEnd::Normal);
        const std::map<QString, QByteArray> fromFolder = stagedFiles();
        QByteArray all;
        for (const auto& [name, bytes] : fromFolder)
            all += bytes;
        for (const char* text :
            { "Team meeting", "Trade fair", "Call with New York", "Call with Seattle", "Berg", "Lind", "Ek &amp; Son" })
            EXPECT_TRUE(all.contains(text)) << text;
        EXPECT_EQ(all.contains("Team meeting (moved)"), c.every);
        EXPECT_FALSE(all.contains("brought forward")); // to before the days published
        EXPECT_EQ(all.contains("Doctor"), c.privateEntries == 0);
        EXPECT_FALSE(all.contains("Long ago"));
        EXPECT_EQ(fromFolder.count("pw_calendar.ics"), c.modern ? 1u : 0u);
        form.reset();

        TZUNMainForm& desktop = readyForDesktop();
        choose(desktop, c);
        desktop.PublishNow();
        ASSERT_EQ(desktop.lastPassEnd(), PassEnd::Normal) << logLines().join('\n').toStdString();
        EXPECT_EQ(differences(fromFolder, stagedFiles()), QStringList());
        form.reset();
    }
}

// What the plugin hands the reader: one VCALENDAR with the zones named, and
// each series whole, its occurrence moved to before the days asked for too.
TEST_F(DesktopPublish, TheCalendarTextHoldsEachSeriesWholeAndItsZones)
{
    DesktopCalendarService* service = desktopCalendarService();
    ASSERT_NE(service, nullptr);
    const DesktopReading reading
        = service->readCalendar(desktopdata::kCalendarUid, QDateTime(QDate(2027, 1, 2), QTime(8, 0), Qt::UTC));
    ASSERT_EQ(reading.failure, "");
    const QByteArray& text = reading.text;
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(text.endsWith("END:VCALENDAR\r\n"));
    EXPECT_EQ(text.count("BEGIN:VCALENDAR"), 1);
    for (const char* line : { "TZID:Europe/Berlin", "TZID:America/New_York", "SUMMARY:Weekly review (brought forward)",
             "SUMMARY:Team meeting (moved)", "SUMMARY:Trade fair", "CLASS:PRIVATE", "SUMMARY:Call with New York",
             // A Windows zone name as written, for the reader's own mapping.
             "DTSTART;TZID=Pacific Standard Time:20270111T080000" })
        EXPECT_TRUE(text.contains(line)) << line;
    EXPECT_FALSE(text.contains("Long ago"));

    // The default calendar, never the birthdays: here "Personal", empty.
    const DesktopReading personal = service->readCalendar(QString(), QDateTime(QDate(2027, 1, 2), QTime(), Qt::UTC));
    EXPECT_EQ(personal.failure, "");
    EXPECT_FALSE(personal.text.contains("BEGIN:VEVENT"));
    const DesktopReading gone = service->readCalendar("no-such-calendar", QDateTime::currentDateTimeUtc());
    EXPECT_EQ(
        gone.failure, "The calendar chosen (no-such-calendar) is not among this computer's enabled ones any more");
}

namespace {

// vellora-publish as a desktop timer runs it: a copy beside the plugin in a
// program folder of its own, its profile stored there by the window.
class DesktopHeadless : public DesktopPublish {
protected:
    void SetUp() override
    {
        DesktopPublish::SetUp();
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VELLORA_BUILD_DIR "/vellora-publish"), programDir() + "vellora-publish"));
        ASSERT_TRUE(QDir().mkpath(programDir() + "plugins"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELLORA_BUILD_DIR "/plugins/") + kDesktopCalendarsPluginName,
            programDir() + "plugins/" + kDesktopCalendarsPluginName));
        writeFile(programDir() + ".portable", "");
        TZUNMainForm& f = readyForDesktop();
        f.SaveProfile();
        form.reset();
    }

    // Runs it in the environment given, through `wrapper` when one is named;
    // the exit status, and its standard error in `said`.
    int run(QProcessEnvironment env, const QStringList& wrapper = {})
    {
        env.insert("VELLORA_OUTLOOK_DATA", path("outlook"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess p;
        p.setProcessEnvironment(env);
        const QStringList command = wrapper + QStringList { programDir() + "vellora-publish" };
        p.start(command.first(), command.mid(1));
        EXPECT_TRUE(p.waitForFinished(60000));
        said = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString said;
};

} // namespace

// Where the service cannot be had, a pass ends before anything is emptied or
// uploaded, with status 10 and the reason: no session bus (cron), a bus
// without the service, or the plugin's package not installed.
TEST_F(DesktopHeadless, WithoutTheServiceAPassEndsAsAnUnreadableSource)
{
    const QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    ASSERT_EQ(run(session), 0) << said.toStdString();
    const std::map<QString, QByteArray> staged = stagedFiles();
    ASSERT_TRUE(staged.count("pw_today.htm"));

    QProcessEnvironment cron = session;
    cron.remove("DBUS_SESSION_BUS_ADDRESS");
    cron.insert("XDG_RUNTIME_DIR", path("no-runtime"));
    const QString busConfig = path("bare-bus.conf");
    writeFile(busConfig,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "<allow own=\"*\"/></policy></busconfig>\n");
    const struct {
        const char* name;
        QProcessEnvironment env;
        QStringList wrapper;
        std::function<void()> before;
        QString reason;
    } cases[] = {
        { "no session bus", cron, {}, [] {},
            "this session has no D-Bus session bus (a systemd user timer has one, cron usually not)" },
        { "a bus without the service", cron, { "dbus-run-session", "--config-file=" + busConfig, "--" }, [] {},
            "Evolution Data Server is not installed (the package evolution-data-server)" },
        { "the plugin not installed", session, {},
            [this] { QFile::remove(programDir() + "plugins/" + kDesktopCalendarsPluginName); },
            "the package vellora-eds is not installed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        EXPECT_EQ(run(c.env, c.wrapper), 10) << said.toStdString();
        const QString line = "Calendar source not read: This computer's calendars cannot be read: " + c.reason;
        EXPECT_TRUE(said.contains(line)) << said.toStdString();
        EXPECT_EQ(differences(staged, stagedFiles()), QStringList());
    }
}
