#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace Dav {
inline const QString kDav = QStringLiteral("DAV:");
inline const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
inline const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");
inline const QString kCalendarServer = QStringLiteral("http://calendarserver.org/ns/");

// "{namespace}local", the key of a property or element name.
inline QString name(const QString& ns, const QString& local)
{
    return QLatin1Char('{') + ns + QLatin1Char('}') + local;
}
} // namespace Dav

// One property of a 2xx propstat.
struct DavProperty {
    QString text; // the element's own text (calendar-data, displayname, getctag)
    QStringList hrefs; // DAV:href elements anywhere inside
    QStringList children; // names ({ns}local) of the direct child elements
    QStringList componentNames; // name attributes of CalDAV comp children
};

struct DavResponse {
    QString href; // as sent, percent-encoded
    int status = 0; // the response's own status line, 0 when it has only propstats
    QHash<QString, DavProperty> properties; // by {ns}local; only those the server found

    const DavProperty* property(const QString& ns, const QString& local) const;
};

// What one multistatus may hold. A body within the size limit can still
// describe far more than a calendar needs (hundreds of thousands of empty
// responses, elements nested millions deep): past these it is not read.
struct DavLimits {
    int maxResponses = 50000;
    int maxDepth = 64; // elements inside one another, the multistatus counted
    qint64 maxBytes = 256LL << 20; // what the responses read take in memory, roughly
};

// A WebDAV multistatus body, read by namespace: prefixes differ per server.
class DavMultistatus {
public:
    // Throws NotAtThisAddress(errorText) when the body is not a multistatus
    // document, and SourceError naming `server` when it is past a limit.
    static std::vector<DavResponse> parse(const QByteArray& xml, const QString& errorText,
        const QString& server = QString(), const DavLimits& limits = {});
};
