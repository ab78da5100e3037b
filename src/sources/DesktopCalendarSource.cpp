/*
 * Turns the desktop service's answers into parsed contents. The service reports trouble as text,
 * and the helpers here throw each non-empty one as a SourceError, so the public functions go on
 * only with whole data. Both texts are fetched before either is parsed.
 */
#include "sources/DesktopCalendarSource.h"

#include "net/http/SourceError.h"

namespace {

// Looks the service up anew on each call, so a change made by setDesktopCalendarService() takes
// effect at the next reading.
DesktopCalendarService& reachableService()
{
    DesktopCalendarService* service = desktopCalendarService();
    if (!service)
        throw SourceError(
            QStringLiteral("This computer's calendars cannot be read: the package vellora-eds is not installed"));
    const QString reason = service->unavailableReason();
    if (!reason.isEmpty())
        throw SourceError(QStringLiteral("This computer's calendars cannot be read: ") + reason);
    return *service;
}

QByteArray textOf(const DesktopReading& reading)
{
    if (!reading.failure.isEmpty())
        throw SourceError(reading.failure);
    return reading.text;
}

} // namespace

DesktopListing listDesktopCalendars()
{
    DesktopListing listing = reachableService().list();
    if (!listing.failure.isEmpty())
        throw SourceError(listing.failure);
    return listing;
}

LiveSourceData readDesktopCalendars(const LiveSourceSettings& s, const QDateTime& from)
{
    DesktopCalendarService& service = reachableService();
    // Two days before: the service judges all-day dates and unknown zones in UTC.
    const QByteArray calendar = textOf(service.readCalendar(s.calendar, from.addDays(-2)));
    const QByteArray contacts = textOf(service.readContacts(s.addressBook));

    LiveSourceData data;
    ICalendarFile::Options options;
    options.privateTextsHidden = s.privateTextsHidden;
    // The reader's Error becomes a SourceError, the one type callers expect, with its message kept
    // as the detail.
    try {
        data.calendar = ICalendarFile::parse(calendar, options);
    } catch (const Error& e) {
        throw SourceError(QStringLiteral("Evolution Data Server gave a calendar that cannot be read: ") + e.message());
    }
    try {
        data.contacts = VCardParser::parse(contacts);
    } catch (const Error& e) {
        throw SourceError(
            QStringLiteral("Evolution Data Server gave an address book that cannot be read: ") + e.message());
    }
    // No copy is kept on this path, so both parts count as downloaded on each successful reading.
    data.calendarDownloaded = true;
    data.contactsDownloaded = true;
    return data;
}
