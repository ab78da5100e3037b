#pragma once

#include "net/http/HttpClient.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct DavCollection {
    QUrl url;
    QString displayName;
    QString ctag;
    QString syncToken; // asked for only where no ctag came (completeTags)
};

struct DavOwner {
    QUrl principal;
    QString displayName;
    QString address; // the first mailto: of the calendar-user-address-set, without "mailto:"
    std::optional<QUrl> calendarHome;
    std::optional<QUrl> addressBookHome;
};

struct DavDiscovery {
    DavOwner owner;
    QList<DavCollection> calendars; // those that hold events, in the server's order
    QList<DavCollection> addressBooks;
};

// The few CalDAV and CardDAV requests a read-only publisher needs: discovery
// from any address on the server, the tags that say whether a collection
// changed, and every entry or card of one collection. Occurrences are never
// expanded by the server: the readers expand series themselves.
class CalDavClient {
public:
    explicit CalDavClient(HttpClient& http);

    // From the given address, else /.well-known/caldav of its host: the
    // principal, its calendar and address-book homes and what they hold.
    DavDiscovery discover(const QUrl& start);
    // The principal of whoever is logged in, from any address on the server, with its name and homes.
    DavOwner owner(const QUrl& start);
    // Depth 0: the collection's name and ctag.
    DavCollection collection(const QUrl& url);
    // Where no ctag came, asks for the sync-token in its place. Only then:
    // a server may work it out at a cost (Radicale keeps a history of every
    // item for it, seconds for a large calendar the first time).
    void completeTags(DavCollection& c);
    // The calendar-data of every resource with an event from `from` on (no end:
    // a series is found by its own start, whatever the range of its occurrences),
    // one VCALENDAR after another.
    QByteArray calendarData(const QUrl& calendar, const QDateTime& from);
    // The address-data of every card, one after another.
    QByteArray addressData(const QUrl& addressBook);

private:
    struct Answer;
    Answer propfind(const QUrl& url, int depth, const QByteArray& body);
    Answer report(const QUrl& url, const QByteArray& body);
    Answer davRequest(const QByteArray& method, const QUrl& url, int depth, const QByteArray& body);
    void listHome(const QUrl& home, DavDiscovery& found);
    std::optional<QUrl> principalAt(const QUrl& url);

    HttpClient& m_http;
};
