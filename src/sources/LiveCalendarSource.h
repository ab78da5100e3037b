#pragma once

#include "formats/icalendar/ICalendarFile.h"
#include "formats/vcard/VCardParser.h"
#include "net/http/CalDavClient.h"
#include "net/http/HttpClient.h"

#include <QDateTime>
#include <QString>

// Where the calendar and the contacts come from.
enum class CalendarSourceKind {
    Folder = 0, // calendar.ics and contacts.vcf in a folder
    Address = 1, // an iCalendar address (and a vCard address for the contacts)
    CalDav = 2, // a CalDAV / CardDAV server
    Desktop = 3, // the desktop's calendar service (Evolution Data Server), through its plugin
};

struct LiveSourceSettings {
    CalendarSourceKind kind = CalendarSourceKind::Address;
    QString calendarAddress; // Address: http(s) or webcal
    QString contactsAddress; // Address: optional
    QString server; // CalDav: any address on the server
    QString calendar; // CalDav: the calendar's address; empty: the first that holds events. Desktop: its UID
    QString addressBook; // CalDav: the address book's address; empty: the first one. Desktop: its UID
    QString userName;
    QString password;
    QString caFile;
    QString cacheFolder; // the profile's cache folder; empty: no conditional requests
    bool privateTextsHidden = false; // the readers' warnings name private entries by position alone
    HttpSettings http; // limits and the wait hook; user, password and CA file come from above
};

// One good reading of a live source, already through the readers.
struct LiveSourceData {
    CalendarContents calendar;
    VCardBook contacts;
    // The CalDAV principal's name and calendar address, when the server gave them.
    QString ownerName;
    QString ownerAddress;
    int requests = 0;
    bool calendarDownloaded = false; // false: the server said it is unchanged
    bool contactsDownloaded = false;
};

// Reads the calendar and the contacts of a live source, asking the server
// only for what changed since the copy in the cache. Everything that stops
// a good reading throws SourceError: nothing stale is passed off as new.
// `from` is the earliest moment the pass may publish.
LiveSourceData readLiveSource(const LiveSourceSettings& settings, const QDateTime& from);

// What "Find calendars" shows: the calendars and address books the server
// holds for the settings' user. Throws SourceError as readLiveSource does.
DavDiscovery findCalendars(const LiveSourceSettings& settings);
