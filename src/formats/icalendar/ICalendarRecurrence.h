#pragma once

#include "formats/icalendar/CalendarEntry.h"
#include "formats/icalendar/ICalendarZones.h"

#include <QByteArray>
#include <QStringList>
#include <libical/ical.h>
#include <memory>
#include <optional>
#include <vector>

// The occurrence starts of one series: RRULE and RDATE minus EXDATE, as local
// second numbers, ascending, without repeats. libical's iterators run without end
// for a rule without end, and crawl candidate by candidate through rules that
// match nothing, so every rule is cut at a date: kWindowDays after the first start
// (fewer for rules by the minute or the second), and at kMaxOccurrences.
//
// Everything but the rules' iteration is read at once, so that broken rules and
// dates are reported while the file is read and whether the first start is an
// occurrence is known without iterating. A series is iterated only when asked
// about another start, and then only as far as that start and kAheadSeconds
// beyond it (a series' zone and the local clock run apart by a day at most); the
// whole list runs every rule to its cut.
class ICalendarRecurrence : public OccurrenceStarts {
public:
    static constexpr int kWindowDays = 400;
    static constexpr int kMinutelyWindowDays = 31;
    static constexpr int kSecondlyWindowDays = 1;
    static constexpr int kMaxOccurrences = 100000;
    static constexpr qint64 kAheadSeconds = 2 * 86400;

    // dtstart is the series' first start as written (already moved by dayShift);
    // dayShift moves RDATE, EXDATE and UNTIL the same way and turns BYDAY weekdays
    // with them. Broken rules and dates are passed over with a warning. zoneKeeper
    // keeps alive what a file zone of `zone` points into.
    ICalendarRecurrence(icalcomponent* event, const icaltimetype& dtstart, const ICalendarZone& zone,
        ICalendarZones& zones, int dayShift, std::shared_ptr<const void> zoneKeeper, QStringList* warnings);
    ~ICalendarRecurrence() override;
    ICalendarRecurrence(const ICalendarRecurrence&) = delete;
    ICalendarRecurrence& operator=(const ICalendarRecurrence&) = delete;

    // An override takes the occurrence at `original` away and, unless it cancels
    // it (no `moved`), puts one at `moved`. Overrides apply in the order given.
    void applyOverride(qint64 original, std::optional<qint64> moved);

    const std::vector<qint64>& all() const override;
    bool contains(qint64 second) const override;
    std::vector<qint64> until(qint64 last) const override;
    std::optional<qint64> endAt(qint64 start) const override;
    qint64 longestOwnSeconds() const override;

    // The zone an all-day series' dates stand in (floating: the local clock);
    // an EXDATE, UNTIL or RECURRENCE-ID with a time stands for its date there.
    const ICalendarZone& dayZone() const { return m_dayZone; }

private:
    // One rule's iteration as far as contains() has needed it.
    struct RuleRun {
        icalrecur_iterator* iterator = nullptr;
        icaltimetype windowEnd;
        int count = 0;
        int taken = 0;
        bool done = false;
        qint64 reached = 0; // the last start it gave
    };

    // reachDays: a window of so many days after the first start where that is
    // longer than the rule's own.
    std::vector<qint64> expanded(int reachDays = 0) const;
    bool isExcluded(qint64 second) const;
    bool isRuleOccurrence(qint64 second) const;

    icaltimetype m_first; // dtstart with the zone libical compares UNTIL in
    ICalendarZone m_zone;
    ICalendarZone m_dayZone;
    int m_dayShift;
    std::shared_ptr<const void> m_zoneKeeper;
    std::vector<QByteArray> m_rules; // each RRULE that yields dates, as libical writes it
    std::vector<qint64> m_dates; // the start (when the calendar can hold it) and the RDATEs
    std::vector<qint64> m_excludedStarts;
    std::vector<qint64> m_excludedDays; // a DATE in EXDATE takes out every start on that day
    std::vector<std::pair<qint64, qint64>> m_periodEnds; // RDATE periods: start and end, by start
    struct Override {
        qint64 original;
        std::optional<qint64> moved;
    };
    std::vector<Override> m_overrides;
    std::optional<qint64> m_startSecond;
    bool m_startIsOccurrence = false;
    mutable std::optional<std::vector<qint64>> m_all;
    mutable std::optional<std::vector<RuleRun>> m_runs;
    mutable std::vector<qint64> m_ruleStarts; // what the runs gave so far, ascending
};
