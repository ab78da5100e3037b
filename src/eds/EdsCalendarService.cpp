#include "EdsCalendarService.h"

#include "EdsCalendarText.h"
#include "EdsContactsText.h"
#include "EdsSession.h"
#include "EdsSources.h"

namespace {

// The service's own wait for a connected backend: any other value costs that
// many seconds per source where an account is offline, and 0 waits for ever.
constexpr guint32 kDoNotWait = guint32(-1);

} // namespace

QString EdsCalendarService::unavailableReason()
{
    return edsUnavailableReason();
}

DesktopListing EdsCalendarService::list()
{
    return EdsSources().listing();
}

DesktopReading EdsCalendarService::readCalendar(const QString& uid, const QDateTime& from)
{
    DesktopReading reading;
    const EdsSources sources;
    GObjectPtr<ESource> source = sources.calendar(uid, reading.failure);
    if (!source) {
        if (reading.failure.isEmpty())
            reading.failure = QStringLiteral("This computer has no calendar but the birthdays");
        return reading;
    }
    GErrorHolder error;
    GObjectPtr<EClient> client(
        e_cal_client_connect_sync(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS, kDoNotWait, nullptr, error.out()));
    if (!client) {
        reading.failure = edsFailure(
            QStringLiteral("open the calendar \"%1\"").arg(fromUtf8(e_source_get_display_name(source.get()))), error);
        return reading;
    }
    return edsCalendarText(E_CAL_CLIENT(client.get()), from);
}

DesktopReading EdsCalendarService::readContacts(const QString& uid)
{
    DesktopReading reading;
    const EdsSources sources;
    GObjectPtr<ESource> source = sources.addressBook(uid, reading.failure);
    if (!source)
        return reading; // none at all: no contacts
    GErrorHolder error;
    GObjectPtr<EClient> client(e_book_client_connect_sync(source.get(), kDoNotWait, nullptr, error.out()));
    if (!client) {
        reading.failure = edsFailure(
            QStringLiteral("open the address book \"%1\"").arg(fromUtf8(e_source_get_display_name(source.get()))),
            error);
        return reading;
    }
    return edsContactsText(E_BOOK_CLIENT(client.get()));
}
