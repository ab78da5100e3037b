/*
 * Turns libical time values into second numbers on the local clock. zoneOf picks a zone from the
 * value and its TZID, zoneNamed looks the name up and remembers the answer, and localSecondNumber
 * converts by the kind of zone found. A FileZone result points into the calendar component, so it
 * must not be used after that component is freed.
 */
#include "platform/ICalendarZones.h"

#include "platform/Error.h"

#include <QDateTime>

namespace {

// Day zero of the second numbers: 1 January 1900 is Julian day 2415021, hence day 2, and its
// midnight is 172800.
constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899

// Lets second 60 through as a leap second, and ignores the time fields of a DATE.
void checkFields(const icaltimetype& t)
{
    if (t.year < 1 || t.year > 9999 || !QDate::isValid(t.year, t.month, t.day))
        throw Error(QStringLiteral("invalid date %1-%2-%3").arg(t.year).arg(t.month).arg(t.day));
    if (!t.is_date && (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60))
        throw Error(QStringLiteral("invalid time %1:%2:%3").arg(t.hour).arg(t.minute).arg(t.second));
}

QTime timeOf(const icaltimetype& t)
{
    if (t.is_date)
        return QTime(0, 0);
    // A leap second stands for the last second of its minute.
    return QTime(t.hour, t.minute, std::min(t.second, 59));
}

// Counts clock readings, not elapsed time: every day has 86400 seconds, even one on which the
// clock changes.
qint64 secondNumberOf(const QDateTime& local)
{
    return (local.date().toJulianDay() - kEpochJulianDay) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

QTimeZone systemZoneNamed(const QString& tzid)
{
    const QByteArray id = tzid.trimmed().toUtf8();
    if (id.isEmpty())
        return {};
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    // Prefixed identifiers end in an IANA name of one to three parts.
    const QList<QByteArray> parts = id.split('/');
    // Longest tail first: "/mozilla.org/20050126_1/Europe/Berlin" fails as
    // "20050126_1/Europe/Berlin", then matches as "Europe/Berlin". A name without a slash skips
    // the loop, having been tried whole above.
    for (qsizetype take = std::min<qsizetype>(3, parts.size() - 1); take >= 1; --take) {
        const QByteArray tail = parts.mid(parts.size() - take).join('/');
        if (QTimeZone::isTimeZoneIdAvailable(tail))
            return QTimeZone(tail);
    }
    return {};
}

} // namespace

ICalendarZones::ICalendarZones(icalcomponent* calendar, QStringList* warnings)
    : m_calendar(calendar)
    , m_warnings(warnings)
{
}

ICalendarZone ICalendarZones::zoneOf(icalproperty* property, const icaltimetype& value)
{
    if (value.is_date)
        return {};
    // Asked before TZID, so a UTC value stays UTC even if its property names a zone.
    if (icaltime_is_utc(value))
        return { ICalendarZone::Utc, nullptr, {} };
    icalparameter* param = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!param)
        return {};
    const char* tzid = icalparameter_get_tzid(param);
    return tzid ? zoneNamed(QString::fromUtf8(tzid)) : ICalendarZone {};
}

ICalendarZone ICalendarZones::zoneNamed(const QString& tzid)
{
    // Names found nowhere are cached as Floating too, which keeps the warning to one per name.
    const auto cached = m_cache.constFind(tzid);
    if (cached != m_cache.constEnd())
        return *cached;
    ICalendarZone zone;
    const QByteArray utf8 = tzid.toUtf8();
    if (m_calendar) {
        if (icaltimezone* own = icalcomponent_get_timezone(m_calendar, utf8.constData())) {
            zone.kind = ICalendarZone::FileZone;
            zone.fileZone = own;
        }
    }
    // Floating is the default kind, so here it means that the file has no such zone.
    if (zone.kind == ICalendarZone::Floating) {
        const QTimeZone system = systemZoneNamed(tzid);
        if (system.isValid()) {
            zone.kind = ICalendarZone::SystemZone;
            zone.systemZone = system;
        } else if (m_warnings) {
            m_warnings->append(QStringLiteral("unknown time zone \"%1\"; its times are taken as written").arg(tzid));
        }
    }
    m_cache.insert(tzid, zone);
    return zone;
}

qint64 wallSecondNumber(const icaltimetype& value)
{
    checkFields(value);
    return (QDate(value.year, value.month, value.day).toJulianDay() - kEpochJulianDay) * 86400
        + timeOf(value).msecsSinceStartOfDay() / 1000;
}

qint64 localSecondNumber(const icaltimetype& value, const ICalendarZone& zone)
{
    checkFields(value);
    if (value.is_date)
        return wallSecondNumber(value);
    switch (zone.kind) {
    case ICalendarZone::Floating:
        return wallSecondNumber(value);
    case ICalendarZone::Utc:
        return secondNumberOf(
            QDateTime(QDate(value.year, value.month, value.day), timeOf(value), Qt::UTC).toLocalTime());
    case ICalendarZone::SystemZone:
        return secondNumberOf(
            QDateTime(QDate(value.year, value.month, value.day), timeOf(value), zone.systemZone).toLocalTime());
    case ICalendarZone::FileZone: {
        icaltimetype utc = value;
        utc.zone = nullptr;
        icaltimezone_convert_time(&utc, zone.fileZone, icaltimezone_get_utc_timezone());
        // The conversion can leave the valid range: late on 31 December 9999 west of Greenwich is
        // already year 10000 in UTC.
        checkFields(utc);
        return secondNumberOf(QDateTime(QDate(utc.year, utc.month, utc.day), timeOf(utc), Qt::UTC).toLocalTime());
    }
    }
    return wallSecondNumber(value);
}

// Carries over month ends, so 30 January and 3 days give 2 February. A null time stays null.
icaltimetype shiftedByDays(icaltimetype value, int days)
{
    if (days != 0 && !icaltime_is_null_time(value))
        icaltime_adjust(&value, days, 0, 0, 0);
    return value;
}
