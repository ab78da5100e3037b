/*
 * Reads a calendar and optional contacts from plain addresses or a CalDAV server, or hands over to
 * the desktop reader. readLiveSource() makes one HTTP client and one cache for the pass and picks
 * the path by kind. Each network path checks the server's state against the kept copy, takes the
 * text from one or the other and parses it. New downloads are stored last, so an answer that
 * cannot be parsed never replaces a good copy.
 */
#include "sources/LiveCalendarSource.h"

#include "net/http/CalDavClient.h"
#include "net/http/SourceError.h"
#include "net/http/SourceStatus.h"
#include "sources/DesktopCalendarSource.h"
#include "sources/SourceCache.h"

#include <optional>

namespace {

const QString kCalendarPart = QStringLiteral("calendar");
const QString kContactsPart = QStringLiteral("contacts");

// What one part of the source gave, and what to keep once the readers took it.
struct Part {
    QByteArray text;
    bool downloaded = false;
    // Empty when the text came from the cache, so nothing is written back.
    std::optional<CachedDownload> toKeep;
};

CalendarContents readCalendar(const QByteArray& text, const QUrl& server, const LiveSourceSettings& s)
{
    ICalendarFile::Options options;
    options.privateTextsHidden = s.privateTextsHidden;
    try {
        return ICalendarFile::parse(text, options);
    } catch (const Error&) {
        throw SourceError(QStringLiteral("The calendar server %1 sent something that is not a calendar")
                              .arg(HttpClient::serverText(server)));
    }
}

VCardBook readContacts(const QByteArray& text, const QUrl& server)
{
    try {
        return VCardParser::parse(text);
    } catch (const Error&) {
        throw SourceError(QStringLiteral("The contacts server %1 sent something that is not a vCard file")
                              .arg(HttpClient::serverText(server)));
    }
}

// Only http and https pass, so a webcal text is accepted only if addressFromText() has given it
// one of these schemes. The word in `what` completes the error sentence.
QUrl checkedAddress(const QString& text, const char* what)
{
    QUrl url = HttpClient::addressFromText(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw SourceError(QStringLiteral("The %1 is not an http, https or webcal address").arg(QLatin1String(what)));
    return url;
}

// A plain GET, conditional on the ETag or date of the copy kept.
Part fetchAddress(HttpClient& http, const SourceCache& cache, const QString& part, const QUrl& url,
    const LiveSourceSettings& s, const QByteArray& accept)
{
    // The user name is part of the identity, so a copy fetched for one user is not served to
    // another at the same address. The leading word keeps these copies apart from CalDAV ones,
    // which use the same part names.
    const QByteArray identity
        = SourceCache::identityOf({ QStringLiteral("address"), url.toString(QUrl::FullyEncoded), s.userName });
    const std::optional<CachedDownload> kept = cache.load(part, identity);
    HttpRequest request;
    request.url = url;
    request.headers.append({ "Accept", accept });
    // Without a kept copy or its tags no condition is sent, and the server has to answer in full.
    if (kept && !kept->tags.value("etag").isEmpty())
        request.headers.append({ "If-None-Match", kept->tags.value("etag") });
    if (kept && !kept->tags.value("last-modified").isEmpty())
        request.headers.append({ "If-Modified-Since", kept->tags.value("last-modified") });
    const HttpResponse response = http.send(request);
    throwUnlessSuccess(response, url);
    if (response.status == 304) {
        // A 304 carries no text, so without a kept copy there is nothing to return.
        if (!kept)
            throw SourceError(QStringLiteral("The calendar server %1 answered \"not modified\" to a plain request")
                                  .arg(HttpClient::serverText(url)));
        return { kept->text, false, std::nullopt };
    }
    // Refused here so that a blank answer is neither parsed nor kept in place of a good copy.
    if (response.body.trimmed().isEmpty())
        throw SourceError(
            QStringLiteral("The calendar server %1 sent an empty answer").arg(HttpClient::serverText(url)));
    CachedDownload keep { identity, {}, response.body };
    if (!response.etag.isEmpty())
        keep.tags.insert("etag", response.etag);
    if (!response.lastModified.isEmpty())
        keep.tags.insert("last-modified", response.lastModified);
    return { response.body, true, keep };
}

// The ctag decides alone when the server gives one: kept "5" against "6" now means changed, even
// if the sync tokens agree. The sync token counts only without a ctag, and with neither the
// collection is downloaded again.
bool unchanged(const CachedDownload& kept, const DavCollection& now)
{
    if (!now.ctag.isEmpty())
        return kept.tags.value("ctag") == now.ctag.toUtf8();
    return !now.syncToken.isEmpty() && kept.tags.value("sync-token") == now.syncToken.toUtf8();
}

// Empty tags are stored as well; unchanged() compares only against a non-empty current tag, so
// they never match.
CachedDownload keepCollection(const QByteArray& identity, const DavCollection& state, const QByteArray& text)
{
    CachedDownload keep { identity, {}, text };
    keep.tags.insert("ctag", state.ctag.toUtf8());
    keep.tags.insert("sync-token", state.syncToken.toUtf8());
    return keep;
}

LiveSourceData readAddresses(const LiveSourceSettings& s, HttpClient& http, const SourceCache& cache)
{
    LiveSourceData data;
    const QUrl calendarUrl = checkedAddress(s.calendarAddress, "calendar address");
    Part calendar = fetchAddress(http, cache, kCalendarPart, calendarUrl, s, "text/calendar");
    data.calendar = readCalendar(calendar.text, calendarUrl, s);
    data.calendarDownloaded = calendar.downloaded;
    Part contacts;
    // Contacts are optional: without an address the book stays empty and nothing is stored for it.
    if (!s.contactsAddress.trimmed().isEmpty()) {
        const QUrl contactsUrl = checkedAddress(s.contactsAddress, "contacts address");
        contacts = fetchAddress(http, cache, kContactsPart, contactsUrl, s, "text/vcard");
        data.contacts = readContacts(contacts.text, contactsUrl);
        data.contactsDownloaded = contacts.downloaded;
    }
    // Kept only now that both parts were read: a bad answer is asked for again next time.
    if (calendar.toKeep)
        cache.store(kCalendarPart, *calendar.toKeep);
    if (contacts.toKeep)
        cache.store(kContactsPart, *contacts.toKeep);
    return data;
}

LiveSourceData readCalDav(
    const LiveSourceSettings& s, HttpClient& http, const SourceCache& cache, const QDateTime& from)
{
    LiveSourceData data;
    CalDavClient dav(http);
    const QUrl server = checkedAddress(s.server, "server address");
    // Discovery runs only when a choice is missing. The branches below use `found` only where
    // their own setting is empty, so it is set whenever they reach it.
    std::optional<DavDiscovery> found;
    if (s.calendar.isEmpty() || s.addressBook.isEmpty())
        found = dav.discover(server);

    std::optional<DavCollection> calendar;
    // The setting may be a full address or a path: "/cal/work/" takes its scheme and host from the
    // server address.
    if (!s.calendar.isEmpty())
        calendar = dav.collection(server.resolved(QUrl(s.calendar)));
    else if (!found->calendars.isEmpty())
        calendar = found->calendars.first();
    if (!calendar)
        throw SourceError(QStringLiteral("The calendar server %1 has no calendar with events for this user")
                              .arg(HttpClient::serverText(server)));
    // Unlike the calendar, a missing address book is no error.
    std::optional<DavCollection> book;
    if (!s.addressBook.isEmpty())
        book = dav.collection(server.resolved(QUrl(s.addressBook)));
    else if (!found->addressBooks.isEmpty())
        book = found->addressBooks.first();

    // Must come before the unchanged() checks below, which compare these tags.
    dav.completeTags(*calendar);
    if (book)
        dav.completeTags(*book);

    // Entries of the whole day before count: all-day dates are judged in UTC by the server.
    const QDateTime rangeStart = from.addDays(-1);
    const QByteArray calendarIdentity
        = SourceCache::identityOf({ QStringLiteral("caldav"), calendar->url.toString(QUrl::FullyEncoded), s.userName });
    const std::optional<CachedDownload> keptCalendar = cache.load(kCalendarPart, calendarIdentity);
    Part calendarPart;
    // Equal tags are not enough: the copy must also reach back far enough. One kept from the 9th
    // serves a range starting on the 12th, but not one starting on the 5th. The owner tag is
    // tested for presence, not content, so an owner without a name does not force a new download.
    if (keptCalendar && unchanged(*keptCalendar, *calendar)
        && QDateTime::fromString(QString::fromUtf8(keptCalendar->tags.value("from")), Qt::ISODate) <= rangeStart
        && keptCalendar->tags.contains("owner-name")) {
        calendarPart.text = keptCalendar->text;
        data.ownerName = QString::fromUtf8(keptCalendar->tags.value("owner-name"));
        data.ownerAddress = QString::fromUtf8(keptCalendar->tags.value("owner-address"));
    } else {
        // Discovery already brought the owner; a separate query is made only when it was skipped.
        const DavOwner owner = found ? found->owner : dav.owner(server);
        data.ownerName = owner.displayName;
        data.ownerAddress = owner.address;
        calendarPart.text = dav.calendarData(calendar->url, rangeStart);
        calendarPart.downloaded = true;
        CachedDownload keep = keepCollection(calendarIdentity, *calendar, calendarPart.text);
        // Kept in UTC, so the comparison above holds if the computer's time zone changes between
        // passes.
        keep.tags.insert("from", rangeStart.toUTC().toString(Qt::ISODate).toUtf8());
        keep.tags.insert("owner-name", owner.displayName.toUtf8());
        keep.tags.insert("owner-address", owner.address.toUtf8());
        calendarPart.toKeep = keep;
    }
    data.calendar = readCalendar(calendarPart.text, server, s);
    data.calendarDownloaded = calendarPart.downloaded;

    Part bookPart;
    if (book) {
        const QByteArray bookIdentity = SourceCache::identityOf(
            { QStringLiteral("carddav"), book->url.toString(QUrl::FullyEncoded), s.userName });
        const std::optional<CachedDownload> keptBook = cache.load(kContactsPart, bookIdentity);
        // No range check is needed here, as cards are fetched without a start date.
        if (keptBook && unchanged(*keptBook, *book)) {
            bookPart.text = keptBook->text;
        } else {
            bookPart.text = dav.addressData(book->url);
            bookPart.downloaded = true;
            bookPart.toKeep = keepCollection(bookIdentity, *book, bookPart.text);
        }
        data.contacts = readContacts(bookPart.text, server);
        data.contactsDownloaded = bookPart.downloaded;
    }
    // Reached only when both texts were parsed; if the contacts fail, the new calendar is not kept
    // either.
    if (calendarPart.toKeep)
        cache.store(kCalendarPart, *calendarPart.toKeep);
    if (bookPart.toKeep)
        cache.store(kContactsPart, *bookPart.toKeep);
    return data;
}

// The user, password and CA file of the settings override those in the nested HTTP settings; its
// limits pass through unchanged.
HttpSettings httpSettingsOf(const LiveSourceSettings& s)
{
    HttpSettings http = s.http;
    http.userName = s.userName;
    http.password = s.password;
    http.caFile = s.caFile;
    // Only to the servers the user named, whatever a CalDAV answer points at.
    const QStringList given = s.kind == CalendarSourceKind::CalDav
        ? QStringList { s.server }
        : QStringList { s.calendarAddress, s.contactsAddress };
    for (const QString& text : given)
        if (!text.trimmed().isEmpty())
            http.passwordServers.append(HttpClient::addressFromText(text));
    return http;
}

} // namespace

DavDiscovery findCalendars(const LiveSourceSettings& settings)
{
    LiveSourceSettings s = settings;
    // Set whatever source is currently chosen, so that httpSettingsOf() names the server, not the
    // plain addresses, as the one to get the password.
    s.kind = CalendarSourceKind::CalDav;
    HttpClient client(httpSettingsOf(s));
    return CalDavClient(client).discover(checkedAddress(s.server, "server address"));
}

LiveSourceData readLiveSource(const LiveSourceSettings& s, const QDateTime& from)
{
    // Decided before the client and cache exist: this path needs neither, and making the cache
    // would prepare its folder.
    if (s.kind == CalendarSourceKind::Desktop)
        return readDesktopCalendars(s, from);
    HttpClient client(httpSettingsOf(s));
    // A copy kept is never larger than the answer it came from, and its header.
    const SourceCache cache(s.cacheFolder, s.http.maxBodyBytes + (1 << 20));
    LiveSourceData data
        = s.kind == CalendarSourceKind::CalDav ? readCalDav(s, client, cache, from) : readAddresses(s, client, cache);
    // Read after the work is done, so it counts the requests of the whole pass.
    data.requests = client.requestCount();
    return data;
}
