/*
 * Puts the test data where the desktop's calendar service finds it, in two stages whose order
 * matters. writeSources() writes files below the home folder before the service starts; addCards()
 * then asks the running service for the address book by the UID registered in the first stage and
 * hands it the contacts. Each reports failure through its return value.
 */
#include "DesktopData.h"

#include "PrivateBus.h"

#include <QDir>
#include <QFile>

#include <libebook/libebook.h>

namespace desktopdata {

bool writeSources(const QString& home, const QByteArray& calendar)
{
    if (!privatebus::addLocalSource(home, kCalendarUid, QStringLiteral("Team calendar"), false)
        || !privatebus::addLocalSource(home, kAddressBookUid, QStringLiteral("Colleagues"), true))
        return false;
    const QString folder = privatebus::calendarFolder(home, kCalendarUid);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("calendar.ics"));
    return file.open(QIODevice::WriteOnly) && file.write(calendar) == calendar.size();
}

QString addCards(const QString& addressBookUid, const QByteArray& cards)
{
    GError* error = nullptr;
    // Captures `error` by reference because the calls below fill it later; the text is copied
    // before the error is freed.
    auto failed = [&error](const char* what) {
        const QString text = QString::fromUtf8(what) + QStringLiteral(": ")
            + QString::fromUtf8(error ? error->message : "no reason given");
        g_clear_error(&error);
        return text;
    };
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry)
        return failed("registry");
    ESource* source = e_source_registry_ref_source(registry, addressBookUid.toUtf8().constData());
    g_object_unref(registry);
    if (!source)
        return QStringLiteral("no address book ") + addressBookUid;
    EClient* client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
    g_object_unref(source);
    if (!client)
        return failed("connect");
    GSList* contacts = nullptr;
    QByteArray card;
    // Collects lines until END:VCARD closes a card, so text after the last one is dropped.
    // trimmed() removes the CR that splitting at LF leaves in CRLF text. Prepending and reversing
    // once keeps the order without walking the list for each card.
    for (const QByteArray& line : cards.split('\n')) {
        card += line + '\n';
        if (line.trimmed() == "END:VCARD") {
            contacts = g_slist_prepend(contacts, e_contact_new_from_vcard(card.constData()));
            card.clear();
        }
    }
    contacts = g_slist_reverse(contacts);
    const bool added = e_book_client_add_contacts_sync(
        E_BOOK_CLIENT(client), contacts, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
    g_slist_free_full(contacts, g_object_unref);
    g_object_unref(client);
    return added ? QString() : failed("add");
}

} // namespace desktopdata
