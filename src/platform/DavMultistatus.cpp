/*
 * Reads a WebDAV multistatus body in one forward pass into a list of responses with their
 * properties. Parsing goes down from response to propstat to property, and each reader consumes
 * its element up to the end tag, so its caller goes on with the next sibling. The helpers do not
 * report broken XML themselves: the error stays in the shared reader and parse turns it into an
 * exception at the end.
 */
#include "platform/DavMultistatus.h"

#include "platform/SourceError.h"

#include <QXmlStreamReader>

namespace {

QString nameOf(const QXmlStreamReader& xml)
{
    // Builds the same key that DavResponse::property looks up, so both must go through Dav::name.
    return Dav::name(xml.namespaceUri().toString(), xml.name().toString());
}

bool is(const QXmlStreamReader& xml, const QString& ns, const char* local)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(local);
}

// "HTTP/1.1 404 Not Found" -> 404.
int statusCode(const QString& line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    // A line without a numeric second word gives 0, which does not count as success.
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

// Reads the rest of one property element, the reader standing on its start.
DavProperty readProperty(QXmlStreamReader& xml)
{
    DavProperty p;
    // Counts the elements open below the property. Text and child names are taken only from the
    // top level, hrefs from any depth.
    int depth = 0;
    bool inHref = false;
    QString href;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1)
                p.children.append(nameOf(xml));
            if (depth == 1 && is(xml, Dav::kCalDav, "comp"))
                p.componentNames.append(xml.attributes().value(QLatin1String("name")).toString());
            if (is(xml, Dav::kDav, "href")) {
                inHref = true;
                href.clear();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // An end tag at depth 0 is the property's own.
            if (depth == 0)
                return p;
            if (inHref && is(xml, Dav::kDav, "href")) {
                p.hrefs.append(href.trimmed());
                inHref = false;
            }
            --depth;
        } else if (t == QXmlStreamReader::Characters) {
            // The reader may deliver one text in several pieces, so they are appended.
            if (depth == 0)
                p.text += xml.text();
            else if (inHref)
                href += xml.text();
        }
    }
    return p;
}

// Reads one propstat; its properties count only when its status is 2xx.
void readPropstat(QXmlStreamReader& xml, DavResponse& response)
{
    // Held back until the whole propstat is read, since the status may come after the properties.
    QHash<QString, DavProperty> found;
    // A propstat without a status counts as successful.
    int status = 200;
    while (xml.readNextStartElement()) {
        if (is(xml, Dav::kDav, "prop")) {
            while (xml.readNextStartElement()) {
                const QString key = nameOf(xml);
                found.insert(key, readProperty(xml));
            }
        } else if (is(xml, Dav::kDav, "status")) {
            status = statusCode(xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    if (status >= 200 && status < 300)
        response.properties.insert(found);
}

DavResponse readResponse(QXmlStreamReader& xml)
{
    DavResponse r;
    while (xml.readNextStartElement()) {
        if (is(xml, Dav::kDav, "href"))
            r.href = xml.readElementText().trimmed();
        else if (is(xml, Dav::kDav, "status"))
            r.status = statusCode(xml.readElementText());
        else if (is(xml, Dav::kDav, "propstat"))
            readPropstat(xml, r);
        else
            xml.skipCurrentElement();
    }
    return r;
}

} // namespace

const DavProperty* DavResponse::property(const QString& ns, const QString& local) const
{
    // The pointer refers into this response's own table, so it must not be used once the response
    // is gone or its properties change. Null also covers a property the server reported with a
    // status other than 2xx.
    const auto found = properties.constFind(Dav::name(ns, local));
    return found == properties.constEnd() ? nullptr : &*found;
}

std::vector<DavResponse> DavMultistatus::parse(const QByteArray& body, const QString& errorText)
{
    QXmlStreamReader xml(body);
    std::vector<DavResponse> responses;
    if (!xml.readNextStartElement() || !is(xml, Dav::kDav, "multistatus"))
        throw NotAtThisAddress(errorText);
    while (xml.readNextStartElement()) {
        if (is(xml, Dav::kDav, "response"))
            responses.push_back(readResponse(xml));
        else
            xml.skipCurrentElement();
    }
    // The loop ends the same way on a broken or cut-off body as on a complete one; without this
    // check a partial list would pass for the full answer.
    if (xml.hasError())
        throw NotAtThisAddress(errorText);
    return responses;
}
