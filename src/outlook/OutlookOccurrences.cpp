#include "outlook/OutlookOccurrences.h"

#include <algorithm>
#include <limits>

namespace {

struct Found {
    qint64 start;
    CalendarEntry occurrence;
};

TDateTime valueOfSecond(qint64 second)
{
    return double(second) / kSecondsPerDay;
}

CalendarEntry occurrenceOf(const CalendarEntry& series, qint64 start)
{
    // A changed occurrence standing at this start brings its own texts and end.
    for (const CalendarChange& c : series.changes) {
        if (!c.cancelled && localSecondOf(c.start) == start) {
            CalendarEntry e;
            e.subject = c.subject;
            e.location = c.location;
            e.start = c.start;
            e.end = c.end;
            e.allDay = c.allDay;
            e.sensitivity = c.sensitivity;
            e.recurring = true;
            return e;
        }
    }
    CalendarEntry e;
    e.subject = series.subject;
    e.location = series.location;
    e.start = valueOfSecond(start);
    // An occurrence of its own length (an RDATE period) keeps it.
    const std::optional<qint64> ownEnd = series.series ? series.series->endAt(start) : std::nullopt;
    e.end = valueOfSecond(ownEnd.value_or(start + (localSecondOf(series.end) - localSecondOf(series.start))));
    e.allDay = series.allDay;
    e.sensitivity = series.sensitivity;
    e.recurring = true;
    return e;
}

// The longest any occurrence of the series lasts, changed ones included.
qint64 longestSeconds(const CalendarEntry& series)
{
    qint64 longest = localSecondOf(series.end) - localSecondOf(series.start);
    if (series.series)
        longest = std::max(longest, series.series->longestOwnSeconds());
    for (const CalendarChange& c : series.changes)
        if (!c.cancelled)
            longest = std::max(longest, localSecondOf(c.end) - localSecondOf(c.start));
    return longest;
}

} // namespace

std::vector<CalendarEntry> OutlookOccurrences::between(
    const std::vector<std::shared_ptr<const CalendarEntry>>& entries, const OccurrenceBounds& bounds)
{
    constexpr qint64 kNoBound = std::numeric_limits<qint64>::min();
    const qint64 first = bounds.firstStart ? localSecondOf(*bounds.firstStart) : kNoBound;
    const qint64 last = localSecondOf(bounds.lastStart);
    const qint64 firstEnd = bounds.firstEnd ? localSecondOf(*bounds.firstEnd) : kNoBound;
    std::vector<Found> found;
    // Gathered in file order, so that a stable sort keeps it for equal starts.
    for (const std::shared_ptr<const CalendarEntry>& entry : entries) {
        const CalendarEntry& e = *entry;
        if (!e.recurring || !e.series) {
            const qint64 start = localSecondOf(e.start);
            if (start >= first && start <= last && localSecondOf(e.end) >= firstEnd) {
                CalendarEntry single = e;
                single.changes.clear();
                found.push_back({ start, std::move(single) });
            }
            continue;
        }
        // An occurrence still running at firstEnd began no longer ago than the
        // series' longest occurrence lasts.
        qint64 from = first;
        if (bounds.firstEnd)
            from = std::max(from, firstEnd - longestSeconds(e));
        // Worked out as far as the search reaches, series begun long before included.
        const std::vector<qint64> starts = e.series->until(last);
        const auto begin = std::lower_bound(starts.begin(), starts.end(), from);
        const auto end = std::upper_bound(begin, starts.end(), last);
        for (auto s = begin; s != end; ++s) {
            CalendarEntry occurrence = occurrenceOf(e, *s);
            if (localSecondOf(occurrence.end) >= firstEnd)
                found.push_back({ *s, std::move(occurrence) });
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.start < b.start; });
    std::vector<CalendarEntry> out;
    out.reserve(found.size());
    for (Found& f : found)
        out.push_back(std::move(f.occurrence));
    return out;
}
