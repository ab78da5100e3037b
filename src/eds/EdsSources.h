#pragma once

#include "GLibHandles.h"
#include "sources/DesktopCalendars.h"

#include <libedataserver/libedataserver.h>

// The service's registry of calendars and address books, for one reading.
class EdsSources {
public:
    // Throws nothing: a registry that cannot be had is said by failure().
    EdsSources();

    const QString& failure() const { return m_failure; }

    // The enabled calendars (events) and address books: the default first,
    // then by name, the birthdays calendar last.
    DesktopListing listing() const;

    // The source a uid names, or the default one for an empty uid (never the
    // birthdays calendar). Null with the reason in `failure`; null without one
    // when the uid is empty and there is none.
    GObjectPtr<ESource> calendar(const QString& uid, QString& failure) const;
    GObjectPtr<ESource> addressBook(const QString& uid, QString& failure) const;

private:
    QList<DesktopCollection> collections(const char* extension, ESource* preferred) const;
    GObjectPtr<ESource> chosen(const char* extension, const QString& uid, const QString& what, QString& failure) const;

    GObjectPtr<ESourceRegistry> m_registry;
    QString m_failure;
};

// A failure of the service, as a sentence.
QString edsFailure(const QString& what, const GErrorHolder& error);
