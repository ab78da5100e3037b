/*
 * Reads live calendars and contacts over TLS from a local server with a login, and checks both
 * what comes back and what was asked for. The fixture's settings point a source at that server,
 * with its login, its certificate authority and a temporary cache folder; a test changes what it
 * needs and hands them to readLiveSource. Refusals come back as text through failureOf. The
 * server's event log then shows which requests were made, in which order, and whether they carried
 * the login. Server and log are shared by the whole suite, so a test counts events from its own
 * start and puts back a served file it changed.
 */
#include "sources/LiveCalendarSource.h"

#include "net/http/HttpClient.h"
#include "net/http/SourceError.h"
#include "support/IcsTestServer.h"

#include "QtPrinters.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The subject "Review" is also the word a test replaces to make a changed file, so it must stand
// here just once.
const QByteArray kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:a@test\r\nDTSTART:20270106T100000Z\r\nDTEND:20270106T110000Z\r\n"
                             "SUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
const QByteArray kCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\nORG:Acme\r\nEND:VCARD\r\n";
const QString kUser = QStringLiteral("feed");
// Holds a space and a colon. Basic login joins name and password with a colon and splits at the
// first one, so "feed:pa ss:word" still gives the user feed; a colon in the user name would not
// work.
const QString kPassword = QStringLiteral("pa ss:word");

// One TLS feed server with a login for the whole suite.
class LiveAddressSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new IcsTestServer({ true, kUser + QLatin1Char(':') + kPassword });
        server->serve(QStringLiteral("calendar.ics"), kCalendar);
        server->serve(QStringLiteral("contacts.vcf"), kCards);
        // An ordinary page where a calendar is expected, as a site that wants a login in the
        // browser would send it.
        server->serve(QStringLiteral("page.html"), "<html><body>Log in</body></html>");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server->isRunning()) << server->errorText().toStdString(); }

    // The path may carry a query. Each call builds new settings, but all calls within one test
    // share the cache folder, so a later reading can find what an earlier one kept.
    LiveSourceSettings settings(const QString& path) const
    {
        LiveSourceSettings s;
        s.kind = CalendarSourceKind::Address;
        s.calendarAddress = server->url(path);
        s.userName = kUser;
        s.password = kPassword;
        // The server's certificate is accepted only through this file; with the field empty the
        // reading ends at the certificate, as the refusal test shows.
        s.caFile = server->caFile();
        s.cacheFolder = cache.path();
        return s;
    }

    // The events logged since the test began.
    QStringList newEvents() const { return server->events().mid(m_eventsBefore); }

    static IcsTestServer* server;
    QTemporaryDir cache;
    // Set when the fixture object is built, before SetUp and the test body, so index 0 of
    // newEvents is the first request of the test itself.
    qsizetype m_eventsBefore = server ? server->events().size() : 0;
};

IcsTestServer* LiveAddressSourceTest::server = nullptr;

// Gives the message of the refusal, or a marker no expected text begins with when the reading
// worked. Exceptions of other types are not caught and fail the test.
QString failureOf(const LiveSourceSettings& s)
{
    try {
        readLiveSource(s, QDateTime::currentDateTime());
    } catch (const SourceError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Three readings with the same settings and cache: the first fills the cache, the second finds
// nothing changed, the third finds a new calendar. The order matters, as each builds on what the
// one before kept.
TEST_F(LiveAddressSourceTest, ReadsCalendarAndContactsWithBasicAuthAndAsksAgainOnlyConditionally)
{
    LiveSourceSettings s = settings(QStringLiteral("/calendar.ics"));
    s.contactsAddress = server->url(QStringLiteral("/contacts.vcf"));
    const LiveSourceData first = readLiveSource(s, QDateTime::currentDateTime());
    // Fatal, because the next line takes entry 0 and would read past the end of an empty list.
    ASSERT_EQ(first.calendar.entries.size(), 1u);
    EXPECT_EQ(first.calendar.entries[0].subject, QStringLiteral("Review"));
    ASSERT_EQ(first.contacts.cards.size(), 1u);
    EXPECT_TRUE(first.calendarDownloaded);
    EXPECT_TRUE(first.contactsDownloaded);

    // The copy kept answers the 304; the entries are the same.
    const LiveSourceData second = readLiveSource(s, QDateTime::currentDateTime());
    EXPECT_FALSE(second.calendarDownloaded);
    EXPECT_FALSE(second.contactsDownloaded);
    ASSERT_EQ(second.calendar.entries.size(), 1u);
    EXPECT_EQ(second.contacts.cards.size(), 1u);
    // Two files read twice give exactly four requests. So the kept copy is not used without
    // asking, and the login goes along with the first request instead of after a 401, which would
    // have added lines.
    EXPECT_EQ(newEvents(),
        QStringList({ QStringLiteral("GET /calendar.ics auth=yes host=127.0.0.1:%1").arg(server->port()),
            QStringLiteral("GET /contacts.vcf auth=yes host=127.0.0.1:%1").arg(server->port()),
            QStringLiteral("GET /calendar.ics auth=yes host=127.0.0.1:%1").arg(server->port()),
            QStringLiteral("GET /contacts.vcf auth=yes host=127.0.0.1:%1").arg(server->port()) }));

    // A changed file is downloaded again.
    server->serve(QStringLiteral("calendar.ics"), QByteArray(kCalendar).replace("Review", "Retro"));
    const LiveSourceData third = readLiveSource(s, QDateTime::currentDateTime());
    EXPECT_TRUE(third.calendarDownloaded);
    ASSERT_EQ(third.calendar.entries.size(), 1u);
    EXPECT_EQ(third.calendar.entries[0].subject, QStringLiteral("Retro"));
    // The server outlives this test, so the other tests need the first calendar back.
    server->serve(QStringLiteral("calendar.ics"), kCalendar);
}

TEST_F(LiveAddressSourceTest, FollowsARedirectOnTheSameServerAndReadsWebcalAsHttps)
{
    LiveSourceSettings s = settings(QStringLiteral("/old"));
    // Only the scheme changes; host, port and path stay, so the reading must still speak TLS to
    // the same port.
    s.calendarAddress.replace(QStringLiteral("https://"), QStringLiteral("webcal://"));
    const LiveSourceData data = readLiveSource(s, QDateTime::currentDateTime());
    EXPECT_EQ(data.calendar.entries.size(), 1u);
    // One request for /old and one for the file it points to.
    EXPECT_EQ(data.requests, 2);
    // Here value gives an empty text if there was no second request, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(newEvents().value(1), QStringLiteral("GET /calendar.ics auth=yes host=127.0.0.1:%1").arg(server->port()));
}

TEST_F(LiveAddressSourceTest, ARedirectToAnotherHostIsNotGivenThePassword)
{
    const QString text = failureOf(settings(QStringLiteral("/to-localhost")));
    EXPECT_TRUE(text.contains(QLatin1String("refused the login"))) << text.toStdString();
    EXPECT_EQ(newEvents(),
        QStringList({ QStringLiteral("GET /to-localhost auth=yes host=127.0.0.1:%1").arg(server->port()),
            QStringLiteral("GET /calendar.ics auth=no host=localhost:%1").arg(server->port()) }));

    // Nor a request of its own to a server the password was not given for.
    HttpSettings h;
    h.userName = kUser;
    h.password = kPassword;
    h.caFile = server->caFile();
    h.passwordServers = { QUrl(server->url("/")) };
    HttpClient http(h);
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://localhost:%1/calendar.ics").arg(server->port()));
    // At this level a 401 is a status to look at, not an exception; it is reading a source that
    // turns it into a refusal.
    EXPECT_EQ(http.send(request).status, 401);
    EXPECT_EQ(newEvents().value(2), QStringLiteral("GET /calendar.ics auth=no host=localhost:%1").arg(server->port()));

    // A contacts address on another server was given the password too.
    LiveSourceSettings s = settings(QStringLiteral("/calendar.ics"));
    // Written in the settings next to the login, unlike a host that a redirect leads to.
    s.contactsAddress = QStringLiteral("https://localhost:%1/contacts.vcf").arg(server->port());
    EXPECT_EQ(readLiveSource(s, QDateTime::currentDateTime()).contacts.cards.size(), 1u);
    // Index 4: the redirect made events 0 and 1, the client's own request 2, and the calendar of
    // this reading 3.
    EXPECT_EQ(newEvents().value(4), QStringLiteral("GET /contacts.vcf auth=yes host=localhost:%1").arg(server->port()));
}

// One way for a reading to fail. The path is asked of the suite's server, change then adjusts the
// settings, and expected is how the message must begin.
struct Refusal {
    const char* name;
    QString path;
    // Left empty where the path alone causes the failure; calling an empty function would throw,
    // so the loop tests it first.
    std::function<void(LiveSourceSettings&)> change;
    QString expected;
};

TEST_F(LiveAddressSourceTest, RefusesWhatIsNotAGoodCalendarWithATextThatKeepsTheSecrets)
{
    // Scheme, host and port are all a message may name of an address. The path and query are left
    // out because a private calendar address can be a secret in itself.
    const QString server443 = QStringLiteral("https://127.0.0.1:%1").arg(server->port());
    // The limit of 1 << 20 bytes is the "1 MB" of the texts. It is tried with a length declared up
    // front and with a chunked body, whose size shows only while reading. The secret row has its
    // token in the file name and in the query.
    const std::vector<Refusal> cases = {
        { "wrong password", QStringLiteral("/calendar.ics"), [](LiveSourceSettings& s) { s.password = "wrong"; },
            QStringLiteral("The calendar server %1 refused the login (HTTP 401)").arg(server443) },
        { "certificate not trusted", QStringLiteral("/calendar.ics"), [](LiveSourceSettings& s) { s.caFile.clear(); },
            QStringLiteral("The certificate of the calendar server %1 was not accepted").arg(server443) },
        { "downgrade to http", QStringLiteral("/to-http"), {},
            QStringLiteral("The calendar server %1 redirected to an address of another kind (http); not followed")
                .arg(server443) },
        { "redirect loop", QStringLiteral("/loop"), {},
            QStringLiteral("The calendar server %1 redirected more than 5 times").arg(server443) },
        { "chunked body over the limit", QStringLiteral("/chunked"),
            [](LiveSourceSettings& s) { s.http.maxBodyBytes = 1 << 20; },
            QStringLiteral("The calendar server %1 sent more than 1 MB; not read").arg(server443) },
        { "declared body over the limit", QStringLiteral("/huge"),
            [](LiveSourceSettings& s) { s.http.maxBodyBytes = 1 << 20; },
            QStringLiteral("The calendar server %1 sent more than 1 MB; not read").arg(server443) },
        { "secret address not found", QStringLiteral("/cal-7f3e9a2b-secret.ics?token=7f3e9a2b"), {},
            QStringLiteral("The calendar server %1 has nothing at that address (HTTP 404)").arg(server443) },
        { "the program ending", QStringLiteral("/calendar.ics"),
            [](LiveSourceSettings& s) { s.http.stopRequested = [] { return true; }; },
            QStringLiteral("Reading the calendar server %1 was stopped: the program is ending").arg(server443) },
        { "a web page", QStringLiteral("/page.html"), {},
            QStringLiteral("The calendar server %1 sent something that is not a calendar").arg(server443) },
        { "no address", QString(), [](LiveSourceSettings& s) { s.calendarAddress = QStringLiteral("ftp://x/"); },
            QStringLiteral("The calendar address is not an http, https or webcal address") },
    };
    for (const Refusal& c : cases) {
        // New settings for each row, so a change made for one does not carry over to the next.
        LiveSourceSettings s = settings(c.path);
        if (c.change)
            c.change(s);
        const QString text = failureOf(s);
        // Only the start is compared, as a message may go on: the one about the certificate ends
        // with advice, which is checked after the loop.
        EXPECT_TRUE(text.startsWith(c.expected)) << c.name << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("7f3e9a2b"))) << c.name;
        EXPECT_FALSE(text.contains(kPassword)) << c.name;
    }
    // A refused certificate says where to name the server's own authority.
    LiveSourceSettings untrusted = settings(QStringLiteral("/calendar.ics"));
    untrusted.caFile.clear();
    const QString refused = failureOf(untrusted);
    EXPECT_TRUE(refused.endsWith(QStringLiteral("; for a server with a certificate of its own, name its certificate "
                                                "authority (a PEM file) in \"Certificates (CA file)\"")))
        << refused.toStdString();
    // Nothing of a failed reading was kept.
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
