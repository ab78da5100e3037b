#include "formats/icalendar/ICalendarRecurrence.h"

#include "base/Error.h"

#include <QDateTime>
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

// A rule made ready for libical's iterator: UNTIL and BYDAY moved with the dates,
// UNTIL on the series' clock and no later than the window's end; COUNT is kept
// here, so that UNTIL can carry the window's end to libical.
struct PreparedRule {
    icalrecurrencetype rule;
    icaltimetype windowEnd;
    int count;
};

// A series' zone and, for an all-day series, the zone its dates stand in.
struct SeriesZones {
    ICalendarZone zone;
    ICalendarZone dayZone;
};

PreparedRule prepared(
    icalrecurrencetype rule, const icaltimetype& dtstart, const SeriesZones& zones, int dayShift, int reachDays = 0)
{
    const ICalendarZone& zone = zones.zone;
    rule.until = shiftedByDays(rule.until, dayShift);
    // Outlook ends an all-day series by the UTC instant its last day begins at:
    // the series ends by the date that instant falls on in its own zone.
    if (dtstart.is_date && !icaltime_is_null_time(rule.until) && !rule.until.is_date) {
        try {
            const ICalendarZone untilZone
                = icaltime_is_utc(rule.until) ? ICalendarZone { ICalendarZone::Utc, nullptr, {} } : ICalendarZone {};
            rule.until = dateValueOf(dateIn(rule.until, untilZone, zones.dayZone));
        } catch (const Error&) {
            // An UNTIL that names no real time goes to libical as it is.
        }
    }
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
    const int count = rule.count > 0 ? rule.count : ICalendarRecurrence::kMaxOccurrences;
    rule.count = 0;
    if (icaltime_is_null_time(rule.until) || icaltime_compare(rule.until, windowEnd) > 0)
        rule.until = windowEnd;
    return { rule, windowEnd, count };
}

// Whether libical can iterate the rule at all; false with a warning when not.
bool isIterable(const icalrecurrencetype& rule, const icaltimetype& dtstart, const SeriesZones& zones, int dayShift,
    QStringList* warnings)
{
    if (rule.freq == ICAL_NO_RECURRENCE) {
        if (warnings)
            warnings->append(QStringLiteral("unreadable RRULE passed over"));
        return false;
    }
    const PreparedRule p = prepared(rule, dtstart, zones, dayShift);
    icalrecur_iterator* it = icalrecur_iterator_new(p.rule, dtstart);
    if (!it) {
        if (warnings)
            warnings->append(QStringLiteral("RRULE that yields no dates passed over"));
        return false;
    }
    icalrecur_iterator_free(it);
    return true;
}

void expandRule(const icalrecurrencetype& rule, const icaltimetype& dtstart, const SeriesZones& zones, int dayShift,
    int reachDays, std::vector<qint64>& out)
{
    const PreparedRule p = prepared(rule, dtstart, zones, dayShift, reachDays);
    icalrecur_iterator* it = icalrecur_iterator_new(p.rule, dtstart);
    if (!it)
        return;
    int taken = 0;
    while (taken < std::min(p.count, ICalendarRecurrence::kMaxOccurrences)) {
        const icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next) || icaltime_compare(next, p.windowEnd) > 0)
            break;
        ++taken;
        try {
            out.push_back(localSecondNumber(next, zones.zone));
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

// The zone an all-day series' dates stand in: the one its DTSTART names, else
// the one its first zoned EXDATE or RDATE names (Outlook writes its own zone
// there), else the calendar's only VTIMEZONE (Outlook writes its own zone
// alone), else the local clock.
ICalendarZone dayZoneOf(icalcomponent* event, ICalendarZones& zones)
{
    for (icalproperty_kind kind : { ICAL_DTSTART_PROPERTY, ICAL_EXDATE_PROPERTY, ICAL_RDATE_PROPERTY }) {
        for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
             p = icalcomponent_get_next_property(event, kind)) {
            if (icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                if (const char* tzid = icalparameter_get_tzid(param))
                    return zones.zoneNamed(QString::fromUtf8(tzid));
        }
    }
    return zones.soleZone();
}

} // namespace

ICalendarRecurrence::ICalendarRecurrence(icalcomponent* event, const icaltimetype& dtstart, const ICalendarZone& zone,
    ICalendarZones& zones, int dayShift, std::shared_ptr<const void> zoneKeeper, QStringList* warnings)
    : m_first(dtstart)
    , m_zone(zone)
    , m_dayShift(dayShift)
    , m_zoneKeeper(std::move(zoneKeeper))
{
    if (dtstart.is_date)
        m_dayZone = dayZoneOf(event, zones);
    const SeriesZones seriesZones { zone, m_dayZone };
    // libical compares UNTIL with the start's own zone.
    if (zone.kind == ICalendarZone::FileZone)
        m_first.zone = zone.fileZone;
    else if (zone.kind == ICalendarZone::Utc)
        m_first.zone = icaltimezone_get_utc_timezone();
    else
        m_first.zone = nullptr;

    // The start itself is the first instance of the set, whether the rules meet it or not.
    try {
        m_startSecond = localSecondNumber(dtstart, zone);
        m_dates.push_back(*m_startSecond);
    } catch (const Error&) {
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        if (!isIterable(icalproperty_get_rrule(p), m_first, seriesZones, dayShift, warnings))
            continue;
        char* text = icalproperty_get_value_as_string_r(p);
        m_rules.emplace_back(text);
        icalmemory_free_buffer(text);
    }

    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        const bool isPeriod = icaltime_is_null_time(value.time);
        icaltimetype t = isPeriod ? value.period.start : value.time;
        if (icaltime_is_null_time(t))
            continue;
        t = shiftedByDays(t, dayShift);
        try {
            const ICalendarZone within = zoneWithin(p, t, zone, zones);
            const qint64 start = localSecondNumber(t, within);
            m_dates.push_back(start);
            // A period lasts as long as it says, not as long as the series.
            if (isPeriod) {
                qint64 end = start;
                if (!icaltime_is_null_time(value.period.end)) {
                    const icaltimetype e = shiftedByDays(value.period.end, dayShift);
                    end = localSecondNumber(e, zoneWithin(p, e, zone, zones));
                } else if (!icaldurationtype_is_bad_duration(value.period.duration)) {
                    end = start + icaldurationtype_as_int(value.period.duration);
                }
                m_periodEnds.push_back({ start, std::max(end, start) });
            }
        } catch (const Error& e) {
            if (warnings)
                warnings->append(QStringLiteral("RDATE passed over: ") + e.message());
        }
    }

    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        icaltimetype t = icalproperty_get_exdate(p);
        if (icaltime_is_null_time(t))
            continue;
        t = shiftedByDays(t, dayShift);
        try {
            const ICalendarZone within = zoneWithin(p, t, zone, zones);
            // A date-time in an all-day series (as Outlook writes them) takes
            // out the date it falls on in the series' zone.
            if (dtstart.is_date && !t.is_date)
                m_excludedDays.push_back(dayNumber(wallSecondNumber(dateValueOf(dateIn(t, within, m_dayZone)))));
            else if (t.is_date && !dtstart.is_date)
                m_excludedDays.push_back(dayNumber(localSecondNumber(t, within)));
            else
                m_excludedStarts.push_back(localSecondNumber(t, within));
        } catch (const Error& e) {
            if (warnings)
                warnings->append(QStringLiteral("EXDATE passed over: ") + e.message());
        }
    }
    std::sort(m_dates.begin(), m_dates.end());
    std::sort(m_excludedStarts.begin(), m_excludedStarts.end());
    std::sort(m_excludedDays.begin(), m_excludedDays.end());
    std::sort(m_periodEnds.begin(), m_periodEnds.end());
    m_startIsOccurrence = m_startSecond && !isExcluded(*m_startSecond);
}

bool ICalendarRecurrence::isExcluded(qint64 s) const
{
    return std::binary_search(m_excludedStarts.begin(), m_excludedStarts.end(), s)
        || std::binary_search(m_excludedDays.begin(), m_excludedDays.end(), dayNumber(s));
}

void ICalendarRecurrence::applyOverride(qint64 original, std::optional<qint64> moved)
{
    m_overrides.push_back({ original, moved });
    if (m_startSecond) {
        if (original == *m_startSecond)
            m_startIsOccurrence = false;
        if (moved && *moved == *m_startSecond)
            m_startIsOccurrence = true;
    }
    m_all.reset();
}

std::vector<qint64> ICalendarRecurrence::expanded(int reachDays) const
{
    std::vector<qint64> starts = m_dates;
    for (const QByteArray& text : m_rules)
        expandRule(icalrecurrencetype_from_string(text.constData()), m_first, { m_zone, m_dayZone }, m_dayShift,
            reachDays, starts);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    if (!m_excludedStarts.empty() || !m_excludedDays.empty())
        starts.erase(
            std::remove_if(starts.begin(), starts.end(), [this](qint64 s) { return isExcluded(s); }), starts.end());
    for (const Override& o : m_overrides) {
        const auto at = std::lower_bound(starts.begin(), starts.end(), o.original);
        if (at != starts.end() && *at == o.original)
            starts.erase(at);
        if (o.moved) {
            const auto to = std::lower_bound(starts.begin(), starts.end(), *o.moved);
            if (to == starts.end() || *to != *o.moved)
                starts.insert(to, *o.moved);
        }
    }
    return starts;
}

const std::vector<qint64>& ICalendarRecurrence::all() const
{
    if (!m_all)
        m_all = expanded();
    return *m_all;
}

std::vector<qint64> ICalendarRecurrence::until(qint64 last) const
{
    // Two days more than asked, for a series whose zone is ahead of the local clock.
    if (!m_startSecond)
        return all(); // a first start the calendar cannot hold: nothing to reach from
    const qint64 reach = dayNumber(last) - dayNumber(*m_startSecond) + 2;
    if (reach <= 0)
        return all();
    // kMaxOccurrences bounds the work; the cap only keeps the day count an int.
    return expanded(int(std::min<qint64>(reach, qint64(1000) * 366)));
}

ICalendarRecurrence::~ICalendarRecurrence()
{
    if (m_runs)
        for (RuleRun& run : *m_runs)
            if (run.iterator)
                icalrecur_iterator_free(run.iterator);
}

bool ICalendarRecurrence::isRuleOccurrence(qint64 second) const
{
    if (!m_runs) {
        m_runs.emplace();
        for (const QByteArray& text : m_rules) {
            const PreparedRule p = prepared(
                icalrecurrencetype_from_string(text.constData()), m_first, { m_zone, m_dayZone }, m_dayShift);
            RuleRun run;
            run.iterator = icalrecur_iterator_new(p.rule, m_first);
            run.windowEnd = p.windowEnd;
            run.count = std::min(p.count, kMaxOccurrences);
            run.done = !run.iterator;
            m_runs->push_back(run);
        }
    }
    // As expandRule does it, one start at a time.
    for (RuleRun& run : *m_runs) {
        while (!run.done && (run.taken == 0 || run.reached <= second + kAheadSeconds)) {
            const icaltimetype next
                = run.taken < run.count ? icalrecur_iterator_next(run.iterator) : icaltime_null_time();
            if (icaltime_is_null_time(next) || icaltime_compare(next, run.windowEnd) > 0) {
                run.done = true;
                break;
            }
            ++run.taken;
            try {
                run.reached = localSecondNumber(next, m_zone);
            } catch (const Error&) {
                run.done = true; // past the last date the calendar can hold
                break;
            }
            const auto at = std::lower_bound(m_ruleStarts.begin(), m_ruleStarts.end(), run.reached);
            if (at == m_ruleStarts.end() || *at != run.reached)
                m_ruleStarts.insert(at, run.reached);
        }
    }
    return std::binary_search(m_ruleStarts.begin(), m_ruleStarts.end(), second);
}

bool ICalendarRecurrence::contains(qint64 second) const
{
    if (m_startSecond && second == *m_startSecond)
        return m_startIsOccurrence;
    // The set as expanded() makes it, for this one start: the dates and the rules'
    // starts less the excluded ones, then each override in its order.
    bool in = (std::binary_search(m_dates.begin(), m_dates.end(), second) || isRuleOccurrence(second))
        && !isExcluded(second);
    for (const Override& o : m_overrides)
        in = (in && second != o.original) || (o.moved && *o.moved == second);
    return in;
}

std::optional<qint64> ICalendarRecurrence::endAt(qint64 start) const
{
    const auto at = std::lower_bound(m_periodEnds.begin(), m_periodEnds.end(), std::pair<qint64, qint64>(start, 0));
    if (at == m_periodEnds.end() || at->first != start)
        return std::nullopt;
    return at->second;
}

qint64 ICalendarRecurrence::longestOwnSeconds() const
{
    qint64 longest = 0;
    for (const auto& [start, end] : m_periodEnds)
        longest = std::max(longest, end - start);
    return longest;
}
