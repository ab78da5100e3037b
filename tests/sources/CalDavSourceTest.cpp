/*
 * Reads calendars and contacts over CalDAV from a real local server, and checks the multistatus
 * parser on fixed XML. The suite shares one seeded server, while each test has its own cache
 * folder; a test that changes the server therefore has to undo it. The tests follow a pass from
 * discovery through download to the cached copy, and confirm what each pass fetched by its flags
 * and request counts. Failures are expected as SourceError with a message meant for the user.
 */
#include "net/http/CalDavClient.h"
#include "net/http/DavMultistatus.h"
#include "net/http/SourceError.h"
#include "sources/LiveCalendarSource.h"
#include "support/LiveFixture.h"
#include "support/RadicaleTestServer.h"

#include "QtPrinters.h"
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One Radicale for the suite, holding the live fixture.
class CalDavSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new RadicaleTestServer();
        // Nothing can be seeded on a server that did not start. ok then stays false, and SetUp
        // reports the server's error for each test.
        if (!server->isRunning())
            return;
        ok = livefixture::seed(*server);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // Assertions here stop a test before its body, so the bodies may use the server without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << server->errorText().toStdString();
        ASSERT_TRUE(ok) << server->errorText().toStdString();
    }

    // Leaves calendar and addressBook unset, which makes a pass discover them; tests that want
    // fixed collections set both themselves.
    LiveSourceSettings settings() const
    {
        LiveSourceSettings s;
        s.kind = CalendarSourceKind::CalDav;
        s.server = server->rootUrl() + "/";
        s.userName = server->user();
        s.password = server->password();
        s.cacheFolder = cache.path();
        return s;
    }

    // A fixed start of the range, so the number of entries returned does not depend on the day the
    // test is run.
    static QDateTime from() { return QDateTime(QDate(2027, 1, 4), QTime(8, 0), Qt::UTC); }

    // Static because SetUpTestSuite runs before any fixture object exists; the seeding result is
    // kept the same way.
    static RadicaleTestServer* server;
    static bool ok;
    // New for each test, so the first pass of a test finds no earlier copy.
    QTemporaryDir cache;
};

RadicaleTestServer* CalDavSourceTest::server = nullptr;
bool CalDavSourceTest::ok = false;

TEST_F(CalDavSourceTest, FindsTheCalendarAndTheAddressBookFromAnyAddressOnTheServer)
{
    HttpSettings h;
    h.userName = server->user();
    h.password = server->password();
    // Starts from the root, from the calendar itself, from the well-known address and from a page
    // that does not exist; each must end at the same owner and collections.
    for (const QString& start : { QStringLiteral("/"), QStringLiteral("/alice/work/"),
             QStringLiteral("/.well-known/caldav"), QStringLiteral("/no/such/page.html") }) {
        // Adds the start address to any failure inside the loop, which would otherwise look alike
        // for the four rounds.
        SCOPED_TRACE(start.toStdString());
        HttpClient http(h);
        const DavDiscovery found = CalDavClient(http).discover(QUrl(server->rootUrl() + start));
        EXPECT_EQ(found.owner.principal.path(), QStringLiteral("/alice/"));
        ASSERT_EQ(found.calendars.size(), 1);
        EXPECT_EQ(found.calendars[0].url.path(), QStringLiteral("/alice/work/"));
        EXPECT_EQ(found.calendars[0].displayName, QStringLiteral("Work"));
        // The tag lets a later pass see whether a collection has changed, so discovery must bring
        // one back.
        EXPECT_FALSE(found.calendars[0].ctag.isEmpty());
        ASSERT_EQ(found.addressBooks.size(), 1);
        EXPECT_EQ(found.addressBooks[0].url.path(), QStringLiteral("/alice/people/"));
        EXPECT_EQ(found.addressBooks[0].displayName, QStringLiteral("People"));
    }
}

TEST_F(CalDavSourceTest, ReadsTheEntriesAndCardsAndAnUnchangedCollectionIsNotDownloadedAgain)
{
    LiveSourceSettings s = settings();
    // Naming both collections keeps discovery out of the passes, which the exact request counts
    // below depend on.
    s.calendar = QStringLiteral("/alice/work/");
    s.addressBook = QStringLiteral("/alice/people/");
    // The counter keeps running across the tests that share the server, so only differences from
    // this value mean anything.
    const int reportsBefore = server->requestCount("REPORT");
    const LiveSourceData first = readLiveSource(s, from());
    // The entry of 2020 has no occurrence from the range on and is not sent.
    ASSERT_EQ(first.calendar.entries.size(), 3u);
    QStringList subjects;
    for (const CalendarEntry& e : first.calendar.entries)
        subjects.append(e.subject);
    // Sorted so that the order in which the server sends the entries does not matter.
    subjects.sort();
    EXPECT_EQ(subjects, QStringList({ "Doctor", "Holiday", "Team meeting" }));
    EXPECT_EQ(first.contacts.cards.size(), 3u);
    EXPECT_EQ(first.ownerName, QStringLiteral("Alice Arden"));
    EXPECT_TRUE(first.calendarDownloaded);
    EXPECT_TRUE(first.contactsDownloaded);
    // One REPORT for the calendar and one for the address book.
    EXPECT_EQ(server->requestCount("REPORT") - reportsBefore, 2);

    // A start one day later still lies within the range already held, so the copy can serve it.
    const LiveSourceData second = readLiveSource(s, from().addDays(1));
    EXPECT_FALSE(second.calendarDownloaded);
    EXPECT_FALSE(second.contactsDownloaded);
    EXPECT_EQ(second.requests, 2); // the two tags, nothing else
    EXPECT_EQ(server->requestCount("REPORT") - reportsBefore, 2);
    // These now come from the cache: the REPORT count has not moved, yet the pass returns complete
    // data.
    EXPECT_EQ(second.calendar.entries.size(), 3u);
    EXPECT_EQ(second.contacts.cards.size(), 3u);
    EXPECT_EQ(second.ownerName, first.ownerName);

    // A range that begins earlier than the copy's is asked for again.
    const LiveSourceData earlier = readLiveSource(s, from().addDays(-7));
    // Only the calendar depends on the range, so the contacts are still served from their copy.
    EXPECT_TRUE(earlier.calendarDownloaded);
    EXPECT_FALSE(earlier.contactsDownloaded);

    // A change on the server is fetched on the next pass.
    ASSERT_TRUE(server->put("/alice/people/extra.vcf", "text/vcard",
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:extra@test\r\nFN:Ed Extra\r\nN:Extra;Ed;;;\r\nEND:VCARD\r\n"));
    // Uses the same start as the pass before, so the new card is the one reason to download: the
    // contacts are fetched and the calendar is not.
    const LiveSourceData third = readLiveSource(s, from().addDays(-7));
    EXPECT_FALSE(third.calendarDownloaded);
    EXPECT_TRUE(third.contactsDownloaded);
    EXPECT_EQ(third.contacts.cards.size(), 4u);
    // Puts the shared server back to three cards, the number other tests in the suite expect.
    ASSERT_TRUE(server->remove("/alice/people/extra.vcf"));
}

TEST_F(CalDavSourceTest, DiscoversDuringAPassWhenNoCollectionIsChosen)
{
    // The plain settings name no collection, so the pass must find both first and then give the
    // same counts as with fixed addresses.
    const LiveSourceData data = readLiveSource(settings(), from());
    EXPECT_EQ(data.calendar.entries.size(), 3u);
    EXPECT_EQ(data.contacts.cards.size(), 3u);
}

TEST_F(CalDavSourceTest, AWrongPasswordOrAMissingCalendarIsASourceErrorThatNamesOnlyTheServer)
{
    // Each case spoils one setting of an otherwise working set, so the message can be traced to
    // that setting. The expected texts contain the server's root address but no path or user name.
    const struct {
        const char* name;
        std::function<void(LiveSourceSettings&)> change;
        QString expected;
    } cases[] = {
        { "wrong password", [](LiveSourceSettings& s) { s.password = "not it"; },
            QStringLiteral("The calendar server %1 refused the login (HTTP 401)").arg(server->rootUrl()) },
        { "calendar gone", [](LiveSourceSettings& s) { s.calendar = "/alice/gone/"; },
            QStringLiteral("The calendar server %1 has nothing at that address (HTTP 404)").arg(server->rootUrl()) },
        { "not http", [](LiveSourceSettings& s) { s.server = "caldav.example.org"; },
            QStringLiteral("The server address is not an http, https or webcal address") },
    };
    for (const auto& c : cases) {
        LiveSourceSettings s = settings();
        c.change(s);
        try {
            readLiveSource(s, from());
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.message(), c.expected) << c.name;
        }
    }
    // None of the failed passes may leave a file behind that a later pass could take for a copy.
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
}

TEST(CalDavStoppedServerTest, AStoppedServerCannotBeReached)
{
    // Uses a server of its own, because stopping the shared one would break the rest of the suite.
    RadicaleTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    // The server has been running until now, so its address is well formed and the failure comes
    // from the connection.
    server.stop();
    LiveSourceSettings s;
    s.kind = CalendarSourceKind::CalDav;
    s.server = server.rootUrl() + "/";
    try {
        readLiveSource(s, QDateTime::currentDateTime());
        FAIL() << "no error";
    } catch (const SourceError& e) {
        // Only the beginning is compared; whatever follows it in the message is left open.
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("The calendar server %1 cannot be reached").arg(server.rootUrl())))
            << e.message().toStdString();
    }
}

TEST(DavMultistatusTest, ReadsByNamespaceWhateverThePrefixes)
{
    // The prefixes ns0 to ns2 are arbitrary, so a parser that looked for the customary ones would
    // find nothing. The first response has one propstat with status 200 and one with 404; the
    // second has only a status of its own.
    const QByteArray xml = "<?xml version=\"1.0\"?><ns0:multistatus xmlns:ns0=\"DAV:\" "
                           "xmlns:ns1=\"urn:ietf:params:xml:ns:caldav\" xmlns:ns2=\"http://calendarserver.org/ns/\">"
                           "<ns0:response><ns0:href>/user/calendars/cal/</ns0:href>"
                           "<ns0:propstat><ns0:prop><ns0:resourcetype><ns0:collection/><ns1:calendar/>"
                           "</ns0:resourcetype><ns0:displayname>Cal</ns0:displayname><ns2:getctag>7</ns2:getctag>"
                           "<ns1:supported-calendar-component-set><ns1:comp name=\"VEVENT\"/>"
                           "</ns1:supported-calendar-component-set></ns0:prop>"
                           "<ns0:status>HTTP/1.1 200 OK</ns0:status></ns0:propstat>"
                           "<ns0:propstat><ns0:prop><ns0:sync-token/></ns0:prop>"
                           "<ns0:status>HTTP/1.1 404 Not Found</ns0:status></ns0:propstat></ns0:response>"
                           "<ns0:response><ns0:href>/gone.ics</ns0:href><ns0:status>HTTP/1.1 404 Not Found</ns0:status>"
                           "</ns0:response></ns0:multistatus>";
    const std::vector<DavResponse> r = DavMultistatus::parse(xml, "bad");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].href, QStringLiteral("/user/calendars/cal/"));
    // Looked up by namespace and local name. A missing property gives a null pointer, hence the
    // check before it is used.
    const DavProperty* type = r[0].property(Dav::kDav, QStringLiteral("resourcetype"));
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->children.contains(Dav::name(Dav::kCalDav, QStringLiteral("calendar"))));
    EXPECT_EQ(r[0].property(Dav::kCalendarServer, QStringLiteral("getctag"))->text, QStringLiteral("7"));
    // The component is taken from the name attribute of the comp element, not from any text.
    EXPECT_EQ(r[0].property(Dav::kCalDav, QStringLiteral("supported-calendar-component-set"))->componentNames,
        QStringList { QStringLiteral("VEVENT") });
    EXPECT_EQ(r[0].property(Dav::kDav, QStringLiteral("sync-token")), nullptr); // only in the 404 propstat
    // Without a propstat, the status directly under the response applies to the whole resource.
    EXPECT_EQ(r[1].status, 404);
    // Well-formed XML with another root element is an error, not an empty list of responses.
    EXPECT_THROW(DavMultistatus::parse("<html><body>no</body></html>", "bad"), SourceError);
}

} // namespace
