#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtPlugin>

// One calendar or address book of the desktop's calendar service.
struct DesktopCollection {
    QString uid;
    QString displayName;
    bool birthdays = false; // the service's own calendar of the contacts' birthdays
};

// What the service holds: the default calendar and address book first, the
// others by name, the birthdays calendar last.
struct DesktopListing {
    QList<DesktopCollection> calendars;
    QList<DesktopCollection> addressBooks;
    QString failure; // empty: the listing is whole
};

// A text for the calendar or the vCard reader, or why there is none.
struct DesktopReading {
    QByteArray text;
    QString failure; // empty: the text is whole
};

// The desktop's calendar service as a plugin gives it (a library of its own,
// so that the program and the headless publisher link none of the service's
// libraries). Nothing crosses this border as an exception: every failure is a
// sentence a person can read.
class DesktopCalendarService {
public:
    virtual ~DesktopCalendarService() = default;

    // Empty when the service can be asked; else why not.
    virtual QString unavailableReason() = 0;
    virtual DesktopListing list() = 0;
    // One VCALENDAR: every event that occurs from `from` on, each series with
    // all its moved occurrences, and the VTIMEZONEs they name. An empty uid is
    // the default calendar.
    virtual DesktopReading readCalendar(const QString& uid, const QDateTime& from) = 0;
    // Every card of the address book, one vCard after another. An empty uid is
    // the default address book.
    virtual DesktopReading readContacts(const QString& uid) = 0;
};

#define VelloraDesktopCalendarService_iid "example.brambleton.Vellora.DesktopCalendarService/1"
Q_DECLARE_INTERFACE(DesktopCalendarService, VelloraDesktopCalendarService_iid)

// The plugin's file in the program folder's plugins/ folder.
inline constexpr const char* kDesktopCalendarsPluginName = "libvellora-eds.so";

// Loads the plugin from `folder` when it is there; a plugin that is there but
// cannot be loaded is logged. Returns whether the service is now present.
bool loadDesktopCalendarsPlugin(const QString& folder);

// The service, or nullptr when its plugin is not installed.
DesktopCalendarService* desktopCalendarService();

// Tests set another service, or none.
void setDesktopCalendarService(DesktopCalendarService* service);
