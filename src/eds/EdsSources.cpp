/*
 * Lists the desktop's enabled calendars and address books and hands out the source a uid names.
 * The constructor asks for the registry once and keeps either it or a failure text; listing and
 * choosing both check for the registry before they use it. Both work from the same sorted list, so
 * an empty uid gets the first listed collection that is not the birthdays calendar.
 */
#include "EdsSources.h"

#include <algorithm>

namespace {

bool isBirthdays(ESource* source)
{
    // Getting an extension the source lacks would create it there, so its presence is tested
    // first.
    if (!e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR))
        return false;
    auto* backend = static_cast<ESourceBackend*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    return g_strcmp0(e_source_backend_get_backend_name(backend), "contacts") == 0;
}

} // namespace

QString edsFailure(const QString& what, const GErrorHolder& error)
{
    return QStringLiteral("Evolution Data Server could not %1: %2").arg(what, error.message());
}

EdsSources::EdsSources()
{
    GErrorHolder error;
    m_registry.reset(e_source_registry_new_sync(nullptr, error.out()));
    if (!m_registry)
        m_failure = edsFailure(QStringLiteral("list this computer's calendars"), error);
}

// Needs a registry, which both callers check beforehand. `preferred` may be null; then no
// collection is put first as the default.
QList<DesktopCollection> EdsSources::collections(const char* extension, ESource* preferred) const
{
    QList<DesktopCollection> found;
    GList* sources = e_source_registry_list_enabled(m_registry.get(), extension);
    for (GList* s = sources; s; s = s->next) {
        auto* source = static_cast<ESource*>(s->data);
        found.append(
            { fromUtf8(e_source_get_uid(source)), fromUtf8(e_source_get_display_name(source)), isBirthdays(source) });
    }
    // Frees the list and its reference on each source; the collected strings are copies and
    // outlast them.
    g_list_free_full(sources, g_object_unref);
    const QString first = preferred ? fromUtf8(e_source_get_uid(preferred)) : QString();
    // Birthdays is tested before the default, so that calendar comes last even when it is the
    // default. With Work as default, the ranks are Work 0, Home 1, birthdays 2.
    auto rank = [&first](const DesktopCollection& c) { return c.birthdays ? 2 : (c.uid == first ? 0 : 1); };
    std::stable_sort(found.begin(), found.end(), [&rank](const DesktopCollection& a, const DesktopCollection& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        const int byName = a.displayName.localeAwareCompare(b.displayName);
        // The uid settles equal names, so the order does not depend on how the registry lists
        // them.
        return byName != 0 ? byName < 0 : a.uid < b.uid;
    });
    return found;
}

DesktopListing EdsSources::listing() const
{
    DesktopListing listing;
    if (!m_registry) {
        listing.failure = m_failure;
        return listing;
    }
    GObjectPtr<ESource> calendar(e_source_registry_ref_default_calendar(m_registry.get()));
    GObjectPtr<ESource> book(e_source_registry_ref_default_address_book(m_registry.get()));
    listing.calendars = collections(E_SOURCE_EXTENSION_CALENDAR, calendar.get());
    listing.addressBooks = collections(E_SOURCE_EXTENSION_ADDRESS_BOOK, book.get());
    return listing;
}

GObjectPtr<ESource> EdsSources::chosen(
    const char* extension, const QString& uid, const QString& what, QString& failure) const
{
    if (!m_registry) {
        failure = m_failure;
        return {};
    }
    QString wanted = uid;
    if (wanted.isEmpty()) {
        const bool calendars = g_strcmp0(extension, E_SOURCE_EXTENSION_CALENDAR) == 0;
        GObjectPtr<ESource> preferred(calendars ? e_source_registry_ref_default_calendar(m_registry.get())
                                                : e_source_registry_ref_default_address_book(m_registry.get()));
        // The default is not taken outright: it may be the birthdays calendar or missing from the
        // enabled list, and then the next in order stands in.
        for (const DesktopCollection& c : collections(extension, preferred.get()))
            if (!c.birthdays) {
                wanted = c.uid;
                break;
            }
        if (wanted.isEmpty())
            return {}; // none at all: the caller decides what that means
    }
    GObjectPtr<ESource> source(e_source_registry_ref_source(m_registry.get(), wanted.toUtf8().constData()));
    // A uid lookup also finds disabled sources and those of the other kind, so a calendar's uid
    // given for an address book is refused here.
    if (!source || !e_source_has_extension(source.get(), extension)
        || !e_source_registry_check_enabled(m_registry.get(), source.get())) {
        failure
            = QStringLiteral("The %1 chosen (%2) is not among this computer's enabled ones any more").arg(what, wanted);
        return {};
    }
    return source;
}

GObjectPtr<ESource> EdsSources::calendar(const QString& uid, QString& failure) const
{
    return chosen(E_SOURCE_EXTENSION_CALENDAR, uid, QStringLiteral("calendar"), failure);
}

GObjectPtr<ESource> EdsSources::addressBook(const QString& uid, QString& failure) const
{
    return chosen(E_SOURCE_EXTENSION_ADDRESS_BOOK, uid, QStringLiteral("address book"), failure);
}
