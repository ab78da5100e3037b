/*
 * Turns the time values libical reads into second numbers and dates on the local clock.
 * ICalendarZones first resolves a property's TZID to an ICalendarZone and remembers the answer by
 * name; localSecondNumber and dateIn then take the value together with its zone, check its fields,
 * and convert it through libical for a VTIMEZONE of the file or through Qt for the other kinds.
 * The free functions share no state, but a file zone is a pointer into the calendar component, so
 * that component has to outlive the conversions.
 */
#include "formats/icalendar/ICalendarZones.h"

#include "base/Error.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Day zero of the second numbers: 1 January 1900 is Julian day 2415021, so its midnight becomes 2
// * 86400 = 172800.
constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899

// Run before a QDate or QTime is built from the fields, so that a broken value ends in an Error
// and not in a silently invalid Qt object. Second 60 passes as a leap second, and the time fields
// of a DATE are not looked at.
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

// Counts on the wall clock, not in elapsed time: each day takes 86400 numbers, even one on which
// the clocks change, so 09:00 is always 32400 after its day's midnight.
qint64 secondNumberOf(const QDateTime& local)
{
    return (local.date().toJulianDay() - kEpochJulianDay) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
}

// An invalid QTimeZone is the answer for a name that none of the three lookups knows.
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
    // The longest tail goes first, so that a three-part name is not cut short.
    // "/mozilla.org/20050126_1/Europe/Berlin" splits into five parts: "20050126_1/Europe/Berlin"
    // is tried in vain, then "Europe/Berlin" is found. The whole identifier was tried above, hence
    // size - 1; a name without a slash skips the loop.
    for (qsizetype take = std::min<qsizetype>(3, parts.size() - 1); take >= 1; --take) {
        const QByteArray tail = parts.mid(parts.size() - take).join('/');
        if (QTimeZone::isTimeZoneIdAvailable(tail))
            return QTimeZone(tail);
    }
    return {};
}

// Exchange and Outlook name zones by their display names, "(UTC+01:00) Amsterdam,
// Berlin, ..." or "(GMT+10:00) Canberra, ...": the offset in front is all they
// say for sure, so it stands for the whole year. "(UTC)" alone is offset zero.
QTimeZone displayNameZone(const QString& tzid)
{
    // The sign may be a plus, a hyphen or the typographic minus U+2212. The match is anchored at
    // the front only, so the city names after the bracket play no part.
    static const QRegularExpression re(QStringLiteral("^\\((?:UTC|GMT)(?:([+\\-\\x{2212}])(\\d{1,2}):(\\d{2}))?\\)"));
    const QRegularExpressionMatch m = re.match(tzid.trimmed());
    if (!m.hasMatch())
        return {};
    if (m.captured(1).isEmpty())
        return QTimeZone(0);
    const int hours = m.captured(2).toInt();
    const int minutes = m.captured(3).toInt();
    if (hours > 14 || minutes > 59)
        return {};
    // "(UTC-03:30)" gives (3 * 60 + 30) * 60 = 12600, negated below because its sign is not "+".
    const int seconds = (hours * 60 + minutes) * 60;
    const QTimeZone zone(m.captured(1) == QLatin1String("+") ? seconds : -seconds);
    return zone.isValid() ? zone : QTimeZone();
}

} // namespace

ICalendarZones::ICalendarZones(icalcomponent* calendar, QStringList* warnings, QSet<QString>* warned)
    : m_calendar(calendar)
    , m_warnings(warnings)
    , m_warned(warned)
{
}

// The order of the tests matters: a DATE has no clock time and stays floating, and a UTC value is
// settled before the parameter is read, so a TZID on it has no effect.
ICalendarZone ICalendarZones::zoneOf(icalproperty* property, const icaltimetype& value)
{
    if (value.is_date)
        return {};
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
    // Names that were not found are cached too, as floating, so a bad name is looked up and warned
    // about once per object.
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
    // Floating still means "not found" here; a VTIMEZONE of the file therefore wins over a system
    // zone of the same name.
    if (zone.kind == ICalendarZone::Floating) {
        QTimeZone system = systemZoneNamed(tzid);
        if (!system.isValid())
            system = displayNameZone(tzid);
        if (system.isValid()) {
            zone.kind = ICalendarZone::SystemZone;
            zone.systemZone = system;
        } else if (m_warnings && (!m_warned || !m_warned->contains(tzid))) {
            m_warnings->append(QStringLiteral("unknown time zone \"%1\"; its times are taken as written").arg(tzid));
            if (m_warned)
                m_warned->insert(tzid);
        }
    }
    m_cache.insert(tzid, zone);
    return zone;
}

ICalendarZone ICalendarZones::soleZone()
{
    if (!m_calendar || icalcomponent_count_components(m_calendar, ICAL_VTIMEZONE_COMPONENT) != 1)
        return {};
    icalcomponent* own = icalcomponent_get_first_component(m_calendar, ICAL_VTIMEZONE_COMPONENT);
    icalproperty* tzid = own ? icalcomponent_get_first_property(own, ICAL_TZID_PROPERTY) : nullptr;
    const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
    return name ? zoneNamed(QString::fromUtf8(name)) : ICalendarZone {};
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
    // The conversion rewrites its argument, so it works on a copy. The fields are checked again
    // afterwards because the shift to UTC can leave the valid years: late on 31 December 9999 in a
    // zone west of Greenwich falls in year 10000 and throws.
    case ICalendarZone::FileZone: {
        icaltimetype utc = value;
        utc.zone = nullptr;
        icaltimezone_convert_time(&utc, zone.fileZone, icaltimezone_get_utc_timezone());
        checkFields(utc);
        return secondNumberOf(QDateTime(QDate(utc.year, utc.month, utc.day), timeOf(utc), Qt::UTC).toLocalTime());
    }
    }
    return wallSecondNumber(value);
}

icaltimetype shiftedByDays(icaltimetype value, int days)
{
    // libical carries the days over month and year ends, so 30 January and 3 days give 2 February,
    // while the clock time stays as it is. A null time stays null instead of turning into a date.
    if (days != 0 && !icaltime_is_null_time(value))
        icaltime_adjust(&value, days, 0, 0, 0);
    return value;
}

icaltimetype dateValueOf(const QDate& date)
{
    // Starts from the null date because it already carries the DATE mark, which the conversions
    // above test.
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

// Works in two steps, from `zone` to UTC and from UTC to `in`, so that each kind needs one
// conversion each way and not one for every pair. 23:30 UTC on 1 March falls on 2 March in a zone
// one hour ahead.
QDate dateIn(const icaltimetype& value, const ICalendarZone& zone, const ICalendarZone& in)
{
    checkFields(value);
    if (value.is_date || zone.kind == ICalendarZone::Floating)
        return QDate(value.year, value.month, value.day);
    const QDate date(value.year, value.month, value.day);
    QDateTime utc;
    switch (zone.kind) {
    // Floating values have returned above; the label only completes the switch.
    case ICalendarZone::Floating:
    case ICalendarZone::Utc:
        utc = QDateTime(date, timeOf(value), Qt::UTC);
        break;
    case ICalendarZone::SystemZone:
        utc = QDateTime(date, timeOf(value), zone.systemZone).toUTC();
        break;
    case ICalendarZone::FileZone: {
        icaltimetype t = value;
        t.zone = nullptr;
        icaltimezone_convert_time(&t, zone.fileZone, icaltimezone_get_utc_timezone());
        checkFields(t);
        utc = QDateTime(QDate(t.year, t.month, t.day), timeOf(t), Qt::UTC);
        break;
    }
    }
    QDate there;
    switch (in.kind) {
    case ICalendarZone::Floating:
        there = utc.toLocalTime().date();
        break;
    case ICalendarZone::Utc:
        there = utc.date();
        break;
    case ICalendarZone::SystemZone:
        there = utc.toTimeZone(in.systemZone).date();
        break;
    case ICalendarZone::FileZone: {
        // The null time, unlike the null date, is not marked as a DATE; libical leaves DATE values
        // unconverted.
        icaltimetype t = icaltime_null_time();
        t.year = utc.date().year();
        t.month = utc.date().month();
        t.day = utc.date().day();
        t.hour = utc.time().hour();
        t.minute = utc.time().minute();
        t.second = utc.time().second();
        icaltimezone_convert_time(&t, icaltimezone_get_utc_timezone(), in.fileZone);
        checkFields(t);
        there = QDate(t.year, t.month, t.day);
        break;
    }
    }
    // The message names the value as it was written, not the converted one.
    if (!there.isValid())
        throw Error(QStringLiteral("invalid date %1-%2-%3").arg(value.year).arg(value.month).arg(value.day));
    return there;
}
