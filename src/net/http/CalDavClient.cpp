/*
 * Finds a user's calendars and address books on a CalDAV server and fetches what they hold.
 * Discovery is a chain in which each answer gives the next address: start address, principal, home
 * folders, collections. Every request passes through davRequest, which either throws or returns
 * parsed responses, so the other methods deal only with properties that may be absent. The hrefs
 * in an answer are resolved against the address that answered, which a redirect may have changed.
 */
#include "net/http/CalDavClient.h"

#include "net/http/DavMultistatus.h"
#include "net/http/SourceError.h"
#include "net/http/SourceStatus.h"

#include <optional>

struct CalDavClient::Answer {
    QUrl url; // after redirects
    std::vector<DavResponse> responses;
};

namespace {

const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Compares decoded paths only, with a final "/" added where it is missing: "/cal/my%20diary" and
// "/cal/my diary/" are the same collection. Host and query play no part.
bool sameCollection(const QUrl& a, const QUrl& b)
{
    const auto path = [](const QUrl& u) {
        QString p = u.path(QUrl::FullyDecoded);
        if (!p.endsWith(QLatin1Char('/')))
            p += QLatin1Char('/');
        return p;
    };
    return path(a) == path(b);
}

// The result points into the vector passed in, so the caller must keep its Answer in a local
// variable while using it. A lone response is accepted under any href, since a server may describe
// the resource under another path than the one asked for; with several responses and no match the
// result is null.
const DavResponse* responseFor(const std::vector<DavResponse>& responses, const QUrl& base, const QUrl& url)
{
    for (const DavResponse& r : responses)
        if (sameCollection(base.resolved(QUrl(r.href)), url))
            return &r;
    return responses.size() == 1 ? &responses.front() : nullptr;
}

// A missing property and an empty one both give an empty string; completeTags relies on this to
// see that a collection has no tag.
QString textOf(const DavResponse& r, const QString& ns, const char* local)
{
    const DavProperty* p = r.property(ns, QLatin1String(local));
    return p ? p->text.trimmed() : QString();
}

std::optional<QUrl> hrefOf(const DavResponse& r, const QUrl& base, const QString& ns, const char* local)
{
    const DavProperty* p = r.property(ns, QLatin1String(local));
    // An empty href counts as absent, because resolving it would give the base address itself.
    if (!p || p->hrefs.isEmpty() || p->hrefs.first().isEmpty())
        return std::nullopt;
    return base.resolved(QUrl(p->hrefs.first()));
}

// The data property of every response that has it, one after another, each
// ending in a line break: what the readers take as one file.
QByteArray joinedData(const std::vector<DavResponse>& responses, const QString& ns, const QString& local)
{
    QByteArray text;
    for (const DavResponse& r : responses) {
        const DavProperty* data = r.property(ns, local);
        if (!data)
            continue;
        text += data->text.toUtf8();
        // Without the break, the END line of one object and the BEGIN line of the next would run
        // together into one line.
        if (!text.endsWith('\n'))
            text += "\r\n";
    }
    return text;
}

} // namespace

CalDavClient::CalDavClient(HttpClient& http)
    : m_http(http)
{
}

CalDavClient::Answer CalDavClient::davRequest(
    const QByteArray& method, const QUrl& url, int depth, const QByteArray& body)
{
    HttpRequest request;
    request.method = method;
    request.url = url;
    // The XML declaration is added here, so callers pass the root element alone.
    request.body = kXmlHead + body;
    request.headers = { { "Content-Type", "application/xml; charset=utf-8" }, { "Depth", QByteArray::number(depth) } };
    const HttpResponse response = m_http.send(request);
    throwUnlessSuccess(response, url);
    // An ordinary web page answers 200, which is a success but no multistatus. The exception type
    // matters: owner() catches it to go on to the well-known address. Error texts name the server
    // that was asked, while the Answer carries the address that replied.
    if (response.status != 207)
        throw NotAtThisAddress(QStringLiteral("The server %1 is not a CalDAV server (HTTP %2 to %3)")
                                   .arg(HttpClient::serverText(url))
                                   .arg(response.status)
                                   .arg(QString::fromLatin1(method)));
    const QString server = HttpClient::serverText(url);
    return { response.url,
        DavMultistatus::parse(response.body,
            QStringLiteral("The server %1 is not a CalDAV server (its answer is not WebDAV)").arg(server), server) };
}

CalDavClient::Answer CalDavClient::propfind(const QUrl& url, int depth, const QByteArray& body)
{
    return davRequest("PROPFIND", url, depth, body);
}

CalDavClient::Answer CalDavClient::report(const QUrl& url, const QByteArray& body)
{
    // Depth 1 even where a server ignores it: the strict ones do not.
    return davRequest("REPORT", url, 1, body);
}

std::optional<QUrl> CalDavClient::principalAt(const QUrl& url)
{
    const Answer a
        = propfind(url, 0, "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:current-user-principal/></d:prop></d:propfind>");
    // A current-user-principal without an href, as sent for a user who is not logged in, is passed
    // over like a missing one.
    for (const DavResponse& r : a.responses)
        if (std::optional<QUrl> principal = hrefOf(r, a.url, Dav::kDav, "current-user-principal"))
            return principal;
    return std::nullopt;
}

DavOwner CalDavClient::owner(const QUrl& start)
{
    std::optional<QUrl> principal;
    try {
        principal = principalAt(start);
    } catch (const NotAtThisAddress&) {
        // Not the address of a principal (a web page, say): the well-known address is.
    }
    // Reached both when the start address was refused as not CalDAV and when it answered without a
    // principal. This second attempt stands outside the try, so its errors go to the caller.
    if (!principal) {
        QUrl wellKnown = start;
        // The whole path is replaced, not extended: "/web/index.html?x=1" becomes
        // "/.well-known/caldav", with the query dropped as well.
        wellKnown.setPath(QStringLiteral("/.well-known/caldav"));
        wellKnown.setQuery(QString());
        principal = principalAt(wellKnown);
    }
    if (!principal)
        throw SourceError(QStringLiteral("The server %1 names no calendar user (no current-user-principal)")
                              .arg(HttpClient::serverText(start)));
    DavOwner owner;
    owner.principal = *principal;
    const Answer a = propfind(owner.principal, 0,
        "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
        "xmlns:card=\"urn:ietf:params:xml:ns:carddav\"><d:prop><c:calendar-home-set/><card:addressbook-home-set/>"
        "<d:displayname/><c:calendar-user-address-set/></d:prop></d:propfind>");
    const DavResponse* r = responseFor(a.responses, a.url, owner.principal);
    if (!r)
        throw SourceError(
            QStringLiteral("The server %1 did not describe the calendar user").arg(HttpClient::serverText(start)));
    owner.displayName = textOf(*r, Dav::kDav, "displayname");
    if (const DavProperty* set = r->property(Dav::kCalDav, QStringLiteral("calendar-user-address-set")))
        for (const QString& href : set->hrefs)
            if (href.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
                owner.address = QUrl::fromPercentEncoding(href.mid(7).toUtf8());
                break;
            }
    // A home the server does not name stays unset, and discover() then skips that listing without
    // an error.
    owner.calendarHome = hrefOf(*r, a.url, Dav::kCalDav, "calendar-home-set");
    owner.addressBookHome = hrefOf(*r, a.url, Dav::kCardDav, "addressbook-home-set");
    return owner;
}

DavDiscovery CalDavClient::discover(const QUrl& start)
{
    DavDiscovery found;
    found.owner = owner(start);
    // References into found are sound here, because listHome changes only the two collection lists
    // and never the owner.
    const std::optional<QUrl>& calendarHome = found.owner.calendarHome;
    const std::optional<QUrl>& bookHome = found.owner.addressBookHome;
    // One listing where both homes are the same folder.
    if (calendarHome)
        listHome(*calendarHome, found);
    if (bookHome && (!calendarHome || !sameCollection(*bookHome, *calendarHome)))
        listHome(*bookHome, found);
    return found;
}

void CalDavClient::listHome(const QUrl& home, DavDiscovery& found)
{
    const Answer a = propfind(home, 1,
        "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
        "xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop><d:resourcetype/><d:displayname/>"
        "<c:supported-calendar-component-set/><cs:getctag/></d:prop></d:propfind>");
    for (const DavResponse& r : a.responses) {
        const QUrl url = a.url.resolved(QUrl(r.href));
        // Depth 1 returns the home folder along with its direct members, and the home is not a
        // collection to offer.
        if (sameCollection(url, home))
            continue;
        const DavProperty* type = r.property(Dav::kDav, QStringLiteral("resourcetype"));
        if (!type)
            continue;
        // The last field, the sync token, stays empty until completeTags asks for it.
        const DavCollection c { url, textOf(r, Dav::kDav, "displayname"), textOf(r, Dav::kCalendarServer, "getctag"),
            QString() };
        // Chosen by type first: some servers give address books a component set too.
        if (type->children.contains(Dav::name(Dav::kCalDav, QStringLiteral("calendar")))) {
            const DavProperty* comps = r.property(Dav::kCalDav, QStringLiteral("supported-calendar-component-set"));
            // A calendar that states no component set takes every kind of component, so it is
            // kept; one that lists only VTODO is a task list and is left out.
            if (!comps || comps->componentNames.contains(QLatin1String("VEVENT"), Qt::CaseInsensitive))
                found.calendars.append(c);
        } else if (type->children.contains(Dav::name(Dav::kCardDav, QStringLiteral("addressbook")))) {
            found.addressBooks.append(c);
        }
    }
}

DavCollection CalDavClient::collection(const QUrl& url)
{
    const Answer a = propfind(url, 0,
        "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop><d:resourcetype/>"
        "<d:displayname/><cs:getctag/></d:prop></d:propfind>");
    const DavResponse* r = responseFor(a.responses, a.url, url);
    if (!r)
        throw SourceError(
            QStringLiteral("The server %1 did not describe the collection").arg(HttpClient::serverText(url)));
    // The address is returned as it was given, not as the server spells it in its href.
    return { url, textOf(*r, Dav::kDav, "displayname"), textOf(*r, Dav::kCalendarServer, "getctag"), QString() };
}

void CalDavClient::completeTags(DavCollection& c)
{
    // The sync token is a substitute for a missing ctag, so a collection that has one costs no
    // further request. If the server offers neither, both stay empty.
    if (!c.ctag.isEmpty())
        return;
    const Answer a = propfind(c.url, 0, "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:sync-token/></d:prop></d:propfind>");
    if (const DavResponse* r = responseFor(a.responses, a.url, c.url))
        c.syncToken = textOf(*r, Dav::kDav, "sync-token");
}

QByteArray CalDavClient::calendarData(const QUrl& calendar, const QDateTime& from)
{
    // The "Z" is literal text in the format, so the time must be converted to UTC first: midnight
    // on 1 March 2026 at UTC+1 becomes "20260228T230000Z".
    const QByteArray start = from.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    // The time range has a start but no end, so it also takes in everything later, including a
    // recurring event that began earlier but still has an occurrence after the start.
    const Answer a = report(calendar,
        "<c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
        "<d:prop><d:getetag/><c:calendar-data/></d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"><c:comp-filter name=\"VEVENT\">"
        "<c:time-range start=\""
            + start + "\"/></c:comp-filter></c:comp-filter></c:filter></c:calendar-query>");
    return joinedData(a.responses, Dav::kCalDav, QStringLiteral("calendar-data"));
}

QByteArray CalDavClient::addressData(const QUrl& addressBook)
{
    const Answer a = report(addressBook,
        "<card:addressbook-query xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\">"
        "<d:prop><d:getetag/><card:address-data/></d:prop></card:addressbook-query>");
    // Responses without address-data add nothing, so a book with no cards gives empty bytes rather
    // than an error.
    return joinedData(a.responses, Dav::kCardDav, QStringLiteral("address-data"));
}
