#pragma once

#include "base/DateTime.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The occurrence starts of one series as local second numbers (seconds since
// 30 December 1899 on the local clock). Whether the first start is one is known
// at once; the whole list is worked out when first asked for, since most series
// are only ever asked about their first start.
class OccurrenceStarts {
public:
    virtual ~OccurrenceStarts() = default;
    // Ascending and without repeats.
    virtual const std::vector<qint64>& all() const = 0;
    virtual bool contains(qint64 second) const = 0;
    // Every start up to `last` at least, however far that lies beyond the
    // window all() is cut at; ascending and without repeats.
    virtual std::vector<qint64> until(qint64 last) const = 0;
    // The end of the occurrence at `start` where it has one of its own (a
    // period among the dates); nothing where it lasts as long as the series.
    virtual std::optional<qint64> endAt(qint64 /*start*/) const { return std::nullopt; }
    // The longest any occurrence with an end of its own lasts; 0 without any.
    virtual qint64 longestOwnSeconds() const { return 0; }
};

// One changed occurrence of a series (an entry with RECURRENCE-ID): the start
// it replaces and what stands there now, every date-time on the local clock.
struct CalendarChange {
    qint64 original = 0; // local second number of the occurrence it replaces
    bool cancelled = false;
    QString subject;
    QString location;
    TDateTime start = 0;
    TDateTime end = 0;
    bool allDay = false;
    qint32 sensitivity = 0;
};

// One calendar entry of a calendar file as the automation interface serves it:
// every date-time already on the local clock.
struct CalendarEntry {
    QString subject;
    QString location;
    TDateTime start = 0;
    TDateTime end = 0;
    bool allDay = false;
    qint32 sensitivity = 0; // 0 normal, 2 private, 3 confidential
    bool recurring = false;
    // Set for a series (recurring) only.
    std::shared_ptr<const OccurrenceStarts> series;

    // The series' occurrence starts; empty for a single entry.
    const std::vector<qint64>& occurrences() const;
    // The series' changed occurrences, in file order; their starts are already
    // among (or, cancelled, taken out of) the occurrence starts.
    std::vector<CalendarChange> changes;
};

// The local second number of a date-time value, rounded to the nearest second.
qint64 localSecondOf(TDateTime value);
