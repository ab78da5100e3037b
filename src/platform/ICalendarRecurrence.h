#pragma once

#include "platform/CalendarEntry.h"
#include "platform/ICalendarZones.h"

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
// occurrence is known without iterating; the rules run the first time another
// start is asked about or the whole list is asked for.
class ICalendarRecurrence : public OccurrenceStarts {
public:
    static constexpr int kWindowDays = 400;
    static constexpr int kMinutelyWindowDays = 31;
    static constexpr int kSecondlyWindowDays = 1;
    static constexpr int kMaxOccurrences = 100000;

    // dtstart is the series' first start as written (already moved by dayShift);
    // dayShift moves RDATE, EXDATE and UNTIL the same way and turns BYDAY weekdays
    // with them. Broken rules and dates are passed over with a warning. zoneKeeper
    // keeps alive what a file zone of `zone` points into.
    ICalendarRecurrence(icalcomponent* event, const icaltimetype& dtstart, const ICalendarZone& zone,
        ICalendarZones& zones, int dayShift, std::shared_ptr<const void> zoneKeeper, QStringList* warnings);

    // An override takes the occurrence at `original` away and, unless it cancels
    // it (no `moved`), puts one at `moved`. Overrides apply in the order given.
    void applyOverride(qint64 original, std::optional<qint64> moved);

    const std::vector<qint64>& all() const override;
    bool contains(qint64 second) const override;

private:
    std::vector<qint64> expanded() const;
    bool isExcluded(qint64 second) const;

    icaltimetype m_first; // dtstart with the zone libical compares UNTIL in
    ICalendarZone m_zone;
    int m_dayShift;
    std::shared_ptr<const void> m_zoneKeeper;
    std::vector<QByteArray> m_rules; // each RRULE that yields dates, as libical writes it
    std::vector<qint64> m_dates; // the start (when the calendar can hold it) and the RDATEs
    std::vector<qint64> m_excludedStarts;
    std::vector<qint64> m_excludedDays; // a DATE in EXDATE takes out every start on that day
    struct Override {
        qint64 original;
        std::optional<qint64> moved;
    };
    std::vector<Override> m_overrides;
    std::optional<qint64> m_startSecond;
    bool m_startIsOccurrence = false;
    mutable std::optional<std::vector<qint64>> m_all;
};
