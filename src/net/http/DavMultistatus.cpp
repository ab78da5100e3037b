/*
 * Turns a WebDAV multistatus body into a list of responses, reading it as a stream in one pass.
 * DavMultistatus::parse walks the top level and hands each response down to readResponse,
 * readPropstat and readProperty, which share one BoundedReader and depend on where it stands: each
 * is entered on an element's start and, in well-formed XML, leaves on that element's end. All
 * tokens pass through BoundedReader::next, so its depth count stays right. A limit passed throws
 * SourceError from wherever the reading stands; a body that is no multistatus or breaks off throws
 * NotAtThisAddress from parse.
 */
#include "net/http/DavMultistatus.h"

#include "net/http/SourceError.h"

#include <QXmlStreamReader>

namespace {

// What a stored string, property or response costs beside its characters.
constexpr qint64 kStringCost = 64;
constexpr qint64 kPropertyCost = 256;
constexpr qint64 kResponseCost = 512;

// The stream reader, counting how deep it stands and what the reading keeps,
// so that a hostile body is refused as soon as it passes a limit and not once
// it has been taken in whole.
class BoundedReader {
public:
    BoundedReader(const QByteArray& body, const QString& server, const DavLimits& limits)
        : m_xml(body)
        , m_server(server)
        , m_limits(limits)
    {
    }

    // Must stay the one place that advances m_xml: skipElement, elementText and readProperty find
    // their end by m_depth. The depth is already lowered when an end is reported, so an element
    // entered at depth 5 ends at 4. With maxDepth 64, the 65th nested element throws.
    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::StartElement && ++m_depth > m_limits.maxDepth)
            refuse(QStringLiteral("elements nested more than %1 deep").arg(m_limits.maxDepth));
        else if (t == QXmlStreamReader::EndElement)
            --m_depth;
        return t;
    }

    // As QXmlStreamReader's: to the next child's start (true) or the current element's end (false).
    bool nextStartElement()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::StartElement)
                return true;
            // Broken XML gives false just as a proper end does. The callers' loops then simply
            // finish, and parse tells the two apart by hasError.
            if (t == QXmlStreamReader::EndElement || t == QXmlStreamReader::Invalid)
                return false;
        }
        return false;
    }

    // From an element's start past its end.
    void skipElement()
    {
        // The element's own start is already counted: entered at depth 3, the loop runs until
        // m_depth is 2.
        const int depth = m_depth;
        while (!m_xml.atEnd() && m_depth >= depth)
            next();
    }

    // The text of the element standing on its start, its children's included; the reader ends on its end.
    QString elementText()
    {
        // Nothing is added to m_kept here. A caller that stores the text counts it, as
        // readResponse does for the href; a status line is dropped once its number is read.
        QString text;
        const int depth = m_depth;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType t = next();
            if (t == QXmlStreamReader::Characters)
                text += m_xml.text();
            else if (t == QXmlStreamReader::Invalid || (t == QXmlStreamReader::EndElement && m_depth < depth))
                break;
        }
        return text;
    }

    // The sum only grows: what a failed propstat brought stays counted after its properties are
    // dropped.
    void count(qint64 bytes)
    {
        m_kept += bytes;
        if (m_kept > m_limits.maxBytes)
            refuse(QStringLiteral("more than %1 MB to hold").arg(m_limits.maxBytes >> 20));
    }
    // Ten characters count 64 + 20 = 84 bytes. An empty string still counts 64, so masses of them
    // reach the limit too.
    void countString(const QString& s) { count(kStringCost + s.size() * qint64(sizeof(QChar))); }

    // Called before the response is read: with the default of 50000, number 50001 is refused
    // unread.
    void countResponse(size_t responsesSoFar)
    {
        if (responsesSoFar >= size_t(m_limits.maxResponses))
            refuse(QStringLiteral("more than %1 responses").arg(m_limits.maxResponses));
        count(kResponseCost);
    }

    QXmlStreamReader& xml() { return m_xml; }
    int depth() const { return m_depth; }

private:
    [[noreturn]] void refuse(const QString& what) const
    {
        throw SourceError(QStringLiteral("The calendar server %1 sent a WebDAV answer with %2; not read")
                              .arg(m_server.isEmpty() ? QStringLiteral("(unnamed)") : m_server, what));
    }

    QXmlStreamReader m_xml;
    QString m_server;
    DavLimits m_limits;
    int m_depth = 0;
    qint64 m_kept = 0;
};

QString nameOf(const QXmlStreamReader& xml)
{
    return Dav::name(xml.namespaceUri().toString(), xml.name().toString());
}

bool is(const QXmlStreamReader& xml, const QString& ns, const char* local)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(local);
}

// "HTTP/1.1 404 Not Found" -> 404.
int statusCode(const QString& line)
{
    // simplified() folds line breaks and runs of blanks, so the code is the second word. A lone
    // word, or a second word that is no number, gives 0, which readPropstat takes as a failure.
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// Reads the rest of one property element, the reader standing on its start.
DavProperty readProperty(BoundedReader& reader)
{
    QXmlStreamReader& xml = reader.xml();
    DavProperty p;
    reader.count(kPropertyCost);
    // For a property at depth 5, a direct child starts at 6 - 5 = 1 and the property's own end
    // comes at 4 - 5 = -1, which is what the depth < 0 test below waits for.
    const int base = reader.depth();
    bool inHref = false;
    QString href;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.next();
        const int depth = reader.depth() - base; // inside the property: 1 for a direct child
        if (t == QXmlStreamReader::StartElement) {
            if (depth == 1) {
                p.children.append(nameOf(xml));
                reader.countString(p.children.constLast());
            }
            if (depth == 1 && is(xml, Dav::kCalDav, "comp")) {
                p.componentNames.append(xml.attributes().value(QLatin1String("name")).toString());
                reader.countString(p.componentNames.constLast());
            }
            if (is(xml, Dav::kDav, "href")) {
                inHref = true;
                href.clear();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth < 0)
                return p;
            if (inHref && is(xml, Dav::kDav, "href")) {
                p.hrefs.append(href.trimmed());
                reader.countString(p.hrefs.constLast());
                inHref = false;
            }
        } else if (t == QXmlStreamReader::Characters) {
            // Counted by growth with each piece, so a long text is refused while it is still being
            // read. Text in a child that is no href is neither kept nor counted.
            const qsizetype before = p.text.size() + href.size();
            if (depth == 0)
                p.text += xml.text();
            else if (inHref)
                href += xml.text();
            reader.count((p.text.size() + href.size() - before) * qint64(sizeof(QChar)));
        } else if (t == QXmlStreamReader::Invalid) {
            return p;
        }
    }
    return p;
}

// Reads one propstat; its properties count only when its status is 2xx.
void readPropstat(BoundedReader& reader, DavResponse& response)
{
    QXmlStreamReader& xml = reader.xml();
    QHash<QString, DavProperty> found;
    // The status may come after the prop, so the properties wait in found until the whole propstat
    // is read. Without a status element the 200 stands and they are kept.
    int status = 200;
    while (reader.nextStartElement()) {
        if (is(xml, Dav::kDav, "prop")) {
            while (reader.nextStartElement()) {
                const QString key = nameOf(xml);
                reader.countString(key);
                found.insert(key, readProperty(reader));
            }
        } else if (is(xml, Dav::kDav, "status")) {
            status = statusCode(reader.elementText());
        } else {
            reader.skipElement();
        }
    }
    // Several propstats of one response merge here; a property that comes again in a later 2xx one
    // replaces the earlier value.
    if (status >= 200 && status < 300)
        response.properties.insert(found);
}

DavResponse readResponse(BoundedReader& reader)
{
    QXmlStreamReader& xml = reader.xml();
    DavResponse r;
    while (reader.nextStartElement()) {
        if (is(xml, Dav::kDav, "href")) {
            r.href = reader.elementText().trimmed();
            reader.countString(r.href);
        } else if (is(xml, Dav::kDav, "status")) {
            r.status = statusCode(reader.elementText());
        } else if (is(xml, Dav::kDav, "propstat")) {
            readPropstat(reader, r);
        } else {
            reader.skipElement();
        }
    }
    return r;
}

} // namespace

const DavProperty* DavResponse::property(const QString& ns, const QString& local) const
{
    // The pointer leads into properties and holds only while this response lives and its hash is
    // unchanged. Null means that no 2xx propstat named the property.
    const auto found = properties.constFind(Dav::name(ns, local));
    return found == properties.constEnd() ? nullptr : &*found;
}

std::vector<DavResponse> DavMultistatus::parse(
    const QByteArray& body, const QString& errorText, const QString& server, const DavLimits& limits)
{
    BoundedReader reader(body, server, limits);
    QXmlStreamReader& xml = reader.xml();
    std::vector<DavResponse> responses;
    if (!reader.nextStartElement() || !is(xml, Dav::kDav, "multistatus"))
        throw NotAtThisAddress(errorText);
    while (reader.nextStartElement()) {
        if (is(xml, Dav::kDav, "response")) {
            reader.countResponse(responses.size());
            responses.push_back(readResponse(reader));
        } else {
            reader.skipElement();
        }
    }
    // A body that breaks off midway fails as a whole: returning the responses read so far would
    // pass a partial list off as a complete one.
    if (xml.hasError())
        throw NotAtThisAddress(errorText);
    return responses;
}
