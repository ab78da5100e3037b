// Calendar sources against servers that misbehave on purpose: WebDAV answers
// past what a calendar needs, answers that drip or hop slowly, and a password
// that would travel in clear.
#include "net/http/CalDavClient.h"
#include "net/http/DavMultistatus.h"
#include "net/http/HttpClient.h"
#include "net/http/SourceError.h"
#include "sources/LiveCalendarSource.h"
#include "support/IcsTestServer.h"

#include "QtPrinters.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// There is one event in the whole calendar, so a reading that worked gives exactly 1 entry.
const QByteArray kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:a@test\r\nDTSTART:20270106T100000Z\r\nDTEND:20270106T110000Z\r\n"
                             "SUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// One plain-http server on loopback, no login, for the suite.
class HostileSourceTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite; the server and its event log then live on
    // through all its tests. A test that looks at the log must note its length first and look only
    // at what came after.
    static void SetUpTestSuite()
    {
        server = new IcsTestServer({ false, QString() });
        server->serve(QStringLiteral("calendar.ics"), kCalendar);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // A fatal failure here keeps the test body from running, so a server that did not start shows
    // up with its own error text and not as a puzzling mismatch later.
    void SetUp() override { ASSERT_TRUE(server->isRunning()) << server->errorText().toStdString(); }

    // No user name or password is set; a test that wants them adds them itself. The cache folder
    // belongs to the fixture object, which is new for each test, so no reading is answered from
    // what another test kept.
    LiveSourceSettings addressSettings(const QString& address) const
    {
        LiveSourceSettings s;
        s.kind = CalendarSourceKind::Address;
        s.calendarAddress = address;
        s.cacheFolder = cache.path();
        return s;
    }
    // Goes through addressSettings for the cache folder. The calendar address stays empty because
    // a CalDAV source is given by its server field.
    LiveSourceSettings davSettings(const QString& address) const
    {
        LiveSourceSettings s = addressSettings(QString());
        s.kind = CalendarSourceKind::CalDav;
        s.server = address;
        return s;
    }
    QString serverText() const { return QStringLiteral("http://127.0.0.1:%1").arg(server->port()); }
    QStringList newEvents() const { return server->events().mid(m_eventsBefore); }

    static IcsTestServer* server;
    QTemporaryDir cache;
    qsizetype m_eventsBefore = server ? server->events().size() : 0;
};

IcsTestServer* HostileSourceTest::server = nullptr;

// Turns the outcome into one text to compare. A reading that works gives a text that no expected
// refusal has, so a missing refusal fails readably; an exception of another type passes through
// and fails the test.
QString failureOf(const LiveSourceSettings& s)
{
    try {
        readLiveSource(s, QDateTime::currentDateTime());
    } catch (const SourceError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Each is refused at its first answer, with no try at the well-known address.
TEST_F(HostileSourceTest, AWebDavAnswerPastItsBoundsIsRefused)
{
    // No limits are set in the settings, so the numbers in these texts are the ones a source has
    // by default. The exact edges are tried with small limits in the next test.
    const struct {
        const char* path;
        QString expected;
    } cases[] = {
        { "/dav/many/", QStringLiteral("sent a WebDAV answer with more than 50000 responses; not read") },
        { "/dav/deep/", QStringLiteral("sent a WebDAV answer with elements nested more than 64 deep; not read") },
        { "/dav/wide/", QStringLiteral("sent a WebDAV answer with more than 256 MB to hold; not read") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The log also holds the requests of the cases before, so the start is taken anew each
        // time, ahead of the reading.
        const qsizetype before = server->events().size();
        EXPECT_EQ(failureOf(davSettings(server->url(QLatin1String(c.path)))),
            QStringLiteral("The calendar server %1 ").arg(serverText()) + c.expected);
        // Comparing the whole list, not just its first line, is what shows that no second request
        // followed.
        EXPECT_EQ(server->events().mid(before),
            QStringList { QStringLiteral("PROPFIND %1 auth=- host=127.0.0.1:%2").arg(c.path).arg(server->port()) });
    }
}

// Needs no server, since the parser gets the bytes and the limits directly. Responses and depth
// are each tried at the limit, which is read, and one past it, which is refused.
TEST(DavMultistatusBoundsTest, EachBoundCountsWhatTheAnswerHolds)
{
    const QByteArray head = "<d:multistatus xmlns:d=\"DAV:\">";
    const QByteArray two = head + "<d:response><d:href>/a/</d:href></d:response>"
        + "<d:response><d:href>/b/</d:href></d:response></d:multistatus>";
    // The root counts as a level: multistatus 1, response 2, propstat 3, prop 4, x 5. A limit of 5
    // therefore reads this and a limit of 4 refuses it.
    const QByteArray fourDeep
        = head + "<d:response><d:propstat><d:prop><d:x/></d:prop></d:propstat></d:response></d:multistatus>";
    // The limits stand in the order responses, depth, bytes. The message gives the bytes in whole
    // MB, so the 1000 of the last row shows as 0 MB (1000 / 1048576, rounded down).
    const struct {
        const char* name;
        QByteArray xml;
        DavLimits limits;
        QString refusal; // empty: read
    } cases[] = {
        { "two responses, two allowed", two, { 2, 64, 1 << 20 }, {} },
        { "two responses, one allowed", two, { 1, 64, 1 << 20 }, "with more than 1 responses" },
        { "five levels, five allowed", fourDeep, { 10, 5, 1 << 20 }, {} },
        { "five levels, four allowed", fourDeep, { 10, 4, 1 << 20 }, "with elements nested more than 4 deep" },
        { "what two responses take, less allowed", two, { 10, 64, 1000 }, "with more than 0 MB to hold" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const std::vector<DavResponse> r = DavMultistatus::parse(c.xml, "bad", "https://dav.test", c.limits);
            // Reached only when nothing was thrown, so a row that names a refusal fails here. A
            // row without one that is refused all the same fails in the last catch, where the text
            // cannot match.
            EXPECT_TRUE(c.refusal.isEmpty());
            EXPECT_FALSE(r.empty());
        } catch (const NotAtThisAddress& e) {
            // This type is caught ahead of SourceError so that an answer taken for something other
            // than WebDAV is told apart from one refused for its size.
            ADD_FAILURE() << "read as not WebDAV: " << e.message().toStdString();
        } catch (const SourceError& e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("The calendar server https://dav.test sent a WebDAV answer %1; not read")
                    .arg(c.refusal));
        }
    }
}

// Each request alone would get 30 seconds; all of them together get 2.
TEST_F(HostileSourceTest, ReadingTheSourceEndsAfterItsWholeTime)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        { "an answer that drips", "/drip" },
        { "redirects that hop slowly", "/hop/0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSourceSettings s = addressSettings(server->url(QLatin1String(c.path)));
        // Far above the total, so a reading that stops after about 2 seconds cannot have been
        // ended by the limit of a single request.
        s.http.timeoutSeconds = 30;
        s.http.totalTimeoutSeconds = 2;
        EXPECT_EQ(failureOf(s),
            QStringLiteral("Reading the calendar server %1 took longer than 2 seconds in all; stopped")
                .arg(serverText()));
    }
    // Within its time the same client reads as before.
    EXPECT_EQ(readLiveSource(addressSettings(server->url("/calendar.ics")), QDateTime::currentDateTime())
                  .calendar.entries.size(),
        1u);
}

TEST_F(HostileSourceTest, APasswordIsNeverSentOverPlainHttp)
{
    // Names under .invalid are reserved and do not resolve, so even a request that was let through
    // would reach nobody.
    const QString elsewhere = QStringLiteral("http://calendar.example.invalid:8080/cal.ics");
    const QString refusal = QStringLiteral(
        "The password is not sent in clear to http://calendar.example.invalid:8080: use an https:// address");
    // Refused before anything is sent: the name is never even looked up.
    HttpSettings h;
    h.userName = QStringLiteral("anna");
    h.password = QStringLiteral("secret");
    HttpClient http(h);
    HttpRequest request;
    request.url = QUrl(elsewhere);
    try {
        http.send(request);
        ADD_FAILURE() << "sent";
    } catch (const SourceError& e) {
        EXPECT_EQ(e.message(), refusal);
    }
    // The text alone could also come after a request; the count of 0 shows that the refusal came
    // first.
    EXPECT_EQ(http.requestCount(), 0);

    // The two kinds take their address from different fields, and both must come to the same
    // refusal.
    for (const CalendarSourceKind kind : { CalendarSourceKind::Address, CalendarSourceKind::CalDav }) {
        LiveSourceSettings s
            = kind == CalendarSourceKind::Address ? addressSettings(elsewhere) : davSettings(elsewhere);
        s.userName = QStringLiteral("anna");
        s.password = QStringLiteral("secret");
        EXPECT_EQ(failureOf(s), refusal);
        // Without a password the address may stay plain: it is asked (and is not there).
        s.password.clear();
        // The user name is still set, so it is the password alone that brings the refusal.
        EXPECT_TRUE(failureOf(s).contains(QLatin1String("cannot be reached"))) << failureOf(s).toStdString();
    }
    // Which hosts are this machine's own: those are asked (nothing listens on port 1),
    // every other one is refused before a request.
    const struct {
        const char* address;
        bool loopback;
    } hosts[] = {
        { "http://127.8.9.10:1/cal.ics", true },
        { "http://[::1]:1/cal.ics", true },
        { "http://[::ffff:127.0.0.1]:1/cal.ics", true },
        { "http://LocalHost:1/cal.ics", true },
        { "http://10.0.0.1:1/cal.ics", false },
        { "http://[::ffff:10.0.0.1]:1/cal.ics", false },
        { "http://128.0.0.1:1/cal.ics", false },
        { "http://localhost.example.invalid:1/cal.ics", false },
    };
    for (const auto& host : hosts) {
        LiveSourceSettings s = addressSettings(QString::fromLatin1(host.address));
        s.userName = QStringLiteral("anna");
        s.password = QStringLiteral("secret");
        // Two bools are compared. A loopback row fails as well, since nobody answers there, but
        // with another text; only the start about the password is looked for.
        EXPECT_EQ(failureOf(s).startsWith(QLatin1String("The password is not sent in clear")), !host.loopback)
            << host.address << ": " << failureOf(s).toStdString();
    }

    // A plain address without a password is read; so is one on this machine's loopback, with one.
    LiveSourceSettings s = addressSettings(server->url("/calendar.ics"));
    EXPECT_EQ(readLiveSource(s, QDateTime::currentDateTime()).calendar.entries.size(), 1u);
    s.userName = QStringLiteral("anna");
    s.password = QStringLiteral("secret");
    EXPECT_EQ(readLiveSource(s, QDateTime::currentDateTime()).calendar.entries.size(), 1u);
}

} // namespace
