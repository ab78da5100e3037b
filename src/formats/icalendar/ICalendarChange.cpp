/*
 * Reads what a changed occurrence says for itself and later lays that over its series. Reading
 * leaves a field unset where the entry has no such property, and applying fills each unset field
 * from the series. The two steps are separate because the series may not be known while the entry
 * is parsed.
 */
#include "formats/icalendar/ICalendarChange.h"

#include <algorithm>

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
    // A property that is present but empty still counts as set, so an empty SUMMARY blanks the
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
    return double(second) / kSecondsPerDay;
}

} // namespace

ICalendarChange ICalendarChange::read(icalcomponent* event)
{
    ICalendarChange c;
    c.subject = ownText(event, ICAL_SUMMARY_PROPERTY);
    c.location = ownText(event, ICAL_LOCATION_PROPERTY);
    // CLASS:PUBLIC gives a set 0, which makes this occurrence normal even in a private series.
    if (const std::optional<QString> cls = ownText(event, ICAL_CLASS_PROPERTY))
        c.sensitivity = sensitivityOf(*cls);
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY))
        c.allDay = icalproperty_get_dtstart(p).is_date != 0;
    // DURATION counts only without a DTEND property. Where a DTEND cannot be placed, the
    // occurrence therefore falls back to the series' length.
    if (!icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const icaldurationtype d = icalproperty_get_duration(p);
            if (!icaldurationtype_is_bad_duration(d))
                c.durationSeconds = icaldurationtype_as_int(d);
        }
    }
    return c;
}

CalendarChange ICalendarChange::applied(
    const CalendarEntry& series, qint64 original, qint64 moved, std::optional<qint64> end, bool cancelled) const
{
    CalendarChange c;
    c.original = original;
    c.cancelled = cancelled;
    c.subject = subject.value_or(series.subject);
    c.location = location.value_or(series.location);
    c.sensitivity = sensitivity.value_or(series.sensitivity);
    c.allDay = allDay.value_or(series.allDay);
    // The series' length is carried to the new start: a 9:00 to 10:30 series lasts 5400 seconds,
    // so an occurrence moved to 14:00 ends at 15:30. An end or duration of its own replaces this.
    qint64 last = moved + (localSecondOf(series.end) - localSecondOf(series.start));
    if (end)
        last = *end;
    else if (durationSeconds)
        last = moved + *durationSeconds;
    c.start = valueOfSecond(moved);
    // An end before the start is a broken end, as for any entry.
    c.end = valueOfSecond(std::max(last, moved));
    return c;
}
