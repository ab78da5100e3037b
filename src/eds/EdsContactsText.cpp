#include "EdsContactsText.h"

#include "EdsSources.h"
#include "GLibHandles.h"

DesktopReading edsContactsText(EBookClient* client)
{
    DesktopReading reading;
    EBookQuery* everyCard = e_book_query_any_field_contains("");
    gchar* sexp = e_book_query_to_string(everyCard);
    e_book_query_unref(everyCard);
    GSList* contacts = nullptr;
    GErrorHolder error;
    const bool read = e_book_client_get_contacts_sync(client, sexp, &contacts, nullptr, error.out());
    g_free(sexp);
    if (!read) {
        reading.failure = edsFailure(QStringLiteral("read the address book"), error);
        return reading;
    }
    for (GSList* c = contacts; c; c = c->next) {
        gchar* card = e_vcard_to_string(E_VCARD(c->data), EVC_FORMAT_VCARD_30);
        reading.text += card;
        if (!reading.text.endsWith('\n'))
            reading.text += "\r\n";
        g_free(card);
    }
    g_slist_free_full(contacts, g_object_unref);
    return reading;
}
