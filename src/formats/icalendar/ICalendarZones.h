#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <libical/ical.h>

// Where a time of a calendar file stands on the clock.
struct ICalendarZone {
    enum Kind { Floating, Utc, FileZone, SystemZone };
    Kind kind = Floating;
    icaltimezone* fileZone = nullptr; // lives as long as the calendar component
    QTimeZone systemZone;
};

// Resolves the TZID parameters of one VCALENDAR: its own VTIMEZONE first, then the
// system zone database by IANA name, by Windows zone id, or by the IANA name at
// the end of a prefixed identifier ("/mozilla.org/20050126_1/Europe/Berlin"), then
// a display name beginning "(UTC+hh:mm)" or "(GMT-hh:mm)" as that fixed offset.
// A zone found nowhere leaves its times as written, with one warning per name;
// `warned` (may be null) holds the names already warned about, so that the
// calendars of one file share it.
class ICalendarZones {
public:
    ICalendarZones(icalcomponent* calendar, QStringList* warnings, QSet<QString>* warned = nullptr);

    // The zone of a time value read from this property. libical drops the TZID of
    // RDATE and RECURRENCE-ID values, so the parameter is always read here.
    ICalendarZone zoneOf(icalproperty* property, const icaltimetype& value);
    ICalendarZone zoneNamed(const QString& tzid);
    // The calendar's own zone where it has exactly one VTIMEZONE (as Outlook
    // writes its files), else floating.
    ICalendarZone soleZone();

private:
    icalcomponent* m_calendar;
    QStringList* m_warnings;
    QSet<QString>* m_warned;
    QHash<QString, ICalendarZone> m_cache;
};

// The local second number (seconds since 30 December 1899 on the local clock) of
// a time in its zone. Throws Error for a date or time that does not exist.
qint64 localSecondNumber(const icaltimetype& value, const ICalendarZone& zone);

// The calendar date a time of `zone` falls on in the zone `in`; a floating time
// and a date fall on the date they name, and a floating `in` is the local clock.
// Throws Error as localSecondNumber does.
QDate dateIn(const icaltimetype& value, const ICalendarZone& zone, const ICalendarZone& in);
// The DATE value of a calendar date.
icaltimetype dateValueOf(const QDate& date);

// The same for a wall-clock time taken as written.
qint64 wallSecondNumber(const icaltimetype& value);

// The same time so many whole days later on its own clock (the bundled sample's move).
icaltimetype shiftedByDays(icaltimetype value, int days);
