#pragma once

#include "sources/DesktopCalendars.h"

#include <QObject>

// The plugin: this computer's calendars and address books as Evolution Data
// Server keeps them (GNOME Calendar, Evolution and the online accounts
// signed in there). Each call asks the service anew.
class EdsCalendarService : public QObject, public DesktopCalendarService {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelloraDesktopCalendarService_iid)
    Q_INTERFACES(DesktopCalendarService)

public:
    QString unavailableReason() override;
    DesktopListing list() override;
    DesktopReading readCalendar(const QString& uid, const QDateTime& from) override;
    DesktopReading readContacts(const QString& uid) override;
};
