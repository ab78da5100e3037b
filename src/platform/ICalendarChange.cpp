/*
 * Builds the CalendarChange for one replaced occurrence, taking values from the event where it has
 * them and from the series otherwise. Times are worked out in whole local seconds and turned into
 * day-based values last. The end comes from DTEND, else DURATION, else the length of the series.
 */
#include "platform/ICalendarChange.h"

#include "platform/Error.h"

#include <algorithm>
#include <optional>

namespace {

// A TEXT property as written, or nothing when the entry has none.
std::optional<QString> ownText(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    if (!p)
        return std::nullopt;
    icalvalue* value = icalproperty_get_value(p);
    const char* text = value && icalvalue_isa(value) == ICAL_TEXT_VALUE ? icalvalue_get_text(value)
                                                                        : icalproperty_get_value_as_string(p);
    // A property without text gives an empty string, not nullopt, so a blank SUMMARY clears the
    // subject instead of taking the series' one.
    return text ? QString::fromUtf8(text) : QString();
}

qint32 sensitivityOf(const QString& cls)
{
    const QString c = cls.trimmed();
    if (c.compare(QLatin1String("PRIVATE"), Qt::CaseInsensitive) == 0)
        return 2;
    if (c.compare(QLatin1String("CONFIDENTIAL"), Qt::CaseInsensitive) == 0)
        return 3;
    return 0;
}

TDateTime valueOfSecond(qint64 second)
{
    // The cast keeps the time of day: with 86400 seconds a day, second 129600 gives 1.5.
    return double(second) / kSecondsPerDay;
}

// DTEND of the changed occurrence on the local clock; a time without TZID stands
// in the series' zone, as its start does.
std::optional<qint64> ownEnd(
    icalcomponent* event, const ICalendarZone& seriesZone, ICalendarZones& zones, int dayShift, qint64 moved)
{
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype end = shiftedByDays(icalproperty_get_dtend(p), dayShift);
        if (icaltime_is_null_time(end))
            return std::nullopt;
        ICalendarZone zone = zones.zoneOf(p, end);
        if (!end.is_date && !icaltime_is_utc(end) && !icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            zone = seriesZone;
        return localSecondNumber(end, zone);
    }
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype d = icalproperty_get_duration(p);
        // moved is already the new start, so dayShift is not applied here: PT1H30M gives moved +
        // 5400.
        if (!icaldurationtype_is_bad_duration(d))
            return moved + icaldurationtype_as_int(d);
    }
    return std::nullopt;
}

} // namespace

CalendarChange ICalendarChange::read(icalcomponent* event, const CalendarEntry& series, const ICalendarZone& seriesZone,
    ICalendarZones& zones, int dayShift, qint64 original, qint64 moved, bool cancelled)
{
    CalendarChange c;
    c.original = original;
    c.cancelled = cancelled;
    c.subject = ownText(event, ICAL_SUMMARY_PROPERTY).value_or(series.subject);
    c.location = ownText(event, ICAL_LOCATION_PROPERTY).value_or(series.location);
    const std::optional<QString> cls = ownText(event, ICAL_CLASS_PROPERTY);
    // A class that maps to 0 still counts, so a PUBLIC occurrence of a private series gets 0.
    c.sensitivity = cls ? sensitivityOf(*cls) : series.sensitivity;
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    c.allDay = dtstart ? icalproperty_get_dtstart(dtstart).is_date : series.allDay;
    const qint64 seriesLength = localSecondOf(series.end) - localSecondOf(series.start);
    // A series from 9:00 to 10:00 lasts 3600 seconds, so an occurrence moved to 14:00 ends at
    // 15:00 by default.
    qint64 end = moved + seriesLength;
    try {
        end = ownEnd(event, seriesZone, zones, dayShift, moved).value_or(end);
    } catch (const Error&) {
        // An end that names no real time: the occurrence keeps the series' length.
    }
    c.start = valueOfSecond(moved);
    // An end before the start is raised to the start, so the length is never negative.
    c.end = valueOfSecond(std::max(end, moved));
    return c;
}
