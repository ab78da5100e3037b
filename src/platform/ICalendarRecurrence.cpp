#include "platform/ICalendarRecurrence.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

namespace {

int windowDaysFor(icalrecurrencetype_frequency freq)
{
    switch (freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return ICalendarRecurrence::kSecondlyWindowDays;
    case ICAL_MINUTELY_RECURRENCE:
        return ICalendarRecurrence::kMinutelyWindowDays;
    default:
        return ICalendarRecurrence::kWindowDays;
    }
}

// Moving the dates of a weekly rule by days that are not whole weeks moves its
// weekdays too, or the moved series would no longer meet its own start.
void turnWeekdays(icalrecurrencetype& rule, int dayShift)
{
    const int turn = ((dayShift % 7) + 7) % 7;
    if (turn == 0)
        return;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const short encoded = rule.by_day[i];
        const int weekday = int(icalrecurrencetype_day_day_of_week(encoded)); // 1 Sunday ... 7 Saturday
        if (weekday < 1 || weekday > 7)
            continue;
        const int position = icalrecurrencetype_day_position(encoded);
        const int turned = (weekday - 1 + turn) % 7 + 1;
        const int magnitude = std::abs(position) * 8 + turned;
        rule.by_day[i] = short(position < 0 ? -magnitude : magnitude);
    }
}

void expandRule(icalrecurrencetype rule, const icaltimetype& dtstart, const ICalendarZone& zone, int dayShift,
    int reachDays, std::vector<qint64>& out, QStringList* warnings)
{
    if (rule.freq == ICAL_NO_RECURRENCE) {
        if (warnings)
            warnings->append(QStringLiteral("unreadable RRULE passed over"));
        return;
    }
    rule.until = shiftedByDays(rule.until, dayShift);
    // libical does not know a zone of the system database: the series runs on its
    // wall clock, so a UTC UNTIL is put on that clock too, or it ends an occurrence
    // early or late by the zone's offset.
    if (zone.kind == ICalendarZone::SystemZone && !icaltime_is_null_time(rule.until) && !rule.until.is_date
        && icaltime_is_utc(rule.until)) {
        const QDateTime wall = QDateTime(QDate(rule.until.year, rule.until.month, rule.until.day),
            QTime(rule.until.hour, rule.until.minute, std::min(rule.until.second, 59)), Qt::UTC)
                                   .toTimeZone(zone.systemZone);
        if (wall.isValid()) {
            rule.until.year = wall.date().year();
            rule.until.month = wall.date().month();
            rule.until.day = wall.date().day();
            rule.until.hour = wall.time().hour();
            rule.until.minute = wall.time().minute();
            rule.until.second = wall.time().second();
            rule.until.zone = nullptr;
        }
    }
    turnWeekdays(rule, dayShift);

    icaltimetype windowEnd = dtstart;
    icaltime_adjust(&windowEnd, std::max(windowDaysFor(rule.freq), reachDays), 0, 0, 0);
    // COUNT is counted here, so that UNTIL can carry the window's end to libical.
    const int count = rule.count > 0 ? rule.count : ICalendarRecurrence::kMaxOccurrences;
    rule.count = 0;
    if (icaltime_is_null_time(rule.until) || icaltime_compare(rule.until, windowEnd) > 0)
        rule.until = windowEnd;

    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (!it) {
        if (warnings)
            warnings->append(QStringLiteral("RRULE that yields no dates passed over"));
        return;
    }
    int taken = 0;
    while (taken < std::min(count, ICalendarRecurrence::kMaxOccurrences)) {
        const icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next) || icaltime_compare(next, windowEnd) > 0)
            break;
        ++taken;
        try {
            out.push_back(localSecondNumber(next, zone));
        } catch (const Error&) {
            break; // past the last date the calendar can hold
        }
    }
    icalrecur_iterator_free(it);
}

qint64 dayNumber(qint64 second)
{
    return second >= 0 ? second / 86400 : -((-second + 86399) / 86400);
}

// A date-time without TZID inside a zoned series stands in the series' zone.
ICalendarZone zoneWithin(icalproperty* p, const icaltimetype& t, const ICalendarZone& series, ICalendarZones& zones)
{
    if (!t.is_date && !icaltime_is_utc(t) && !icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
        return series;
    return zones.zoneOf(p, t);
}

} // namespace

std::vector<qint64> ICalendarRecurrence::expand(icalcomponent* event, const icaltimetype& dtstart,
    const ICalendarZone& zone, ICalendarZones& zones, int dayShift, QStringList* warnings, int reachDays)
{
    std::vector<qint64> starts;
    icaltimetype first = dtstart;
    // libical compares UNTIL with the start's own zone.
    if (zone.kind == ICalendarZone::FileZone)
        first.zone = zone.fileZone;
    else if (zone.kind == ICalendarZone::Utc)
        first.zone = icaltimezone_get_utc_timezone();
    else
        first.zone = nullptr;

    // The start itself is the first instance of the set, whether the rules meet it or not.
    try {
        starts.push_back(localSecondNumber(dtstart, zone));
    } catch (const Error&) {
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
        expandRule(icalproperty_get_rrule(p), first, zone, dayShift, reachDays, starts, warnings);

    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        if (icaltime_is_null_time(t))
            continue;
        t = shiftedByDays(t, dayShift);
        try {
            starts.push_back(localSecondNumber(t, zoneWithin(p, t, zone, zones)));
        } catch (const Error& e) {
            if (warnings)
                warnings->append(QStringLiteral("RDATE passed over: ") + e.message());
        }
    }

    QSet<qint64> excludedStarts;
    QSet<qint64> excludedDays; // a DATE in EXDATE takes out every start on that day
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        icaltimetype t = icalproperty_get_exdate(p);
        if (icaltime_is_null_time(t))
            continue;
        t = shiftedByDays(t, dayShift);
        try {
            const qint64 s = localSecondNumber(t, zoneWithin(p, t, zone, zones));
            if (t.is_date && !dtstart.is_date)
                excludedDays.insert(dayNumber(s));
            else
                excludedStarts.insert(s);
        } catch (const Error& e) {
            if (warnings)
                warnings->append(QStringLiteral("EXDATE passed over: ") + e.message());
        }
    }

    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    if (!excludedStarts.isEmpty() || !excludedDays.isEmpty()) {
        starts.erase(std::remove_if(starts.begin(), starts.end(),
                         [&](qint64 s) { return excludedStarts.contains(s) || excludedDays.contains(dayNumber(s)); }),
            starts.end());
    }
    return starts;
}
