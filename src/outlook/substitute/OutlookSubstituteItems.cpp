/*
 * Searches one folder's items or their occurrences with a parsed filter. Find and FindOccurrences
 * each set up the state of a search and return its first match; FindNext goes on from there. The
 * state is the filter, the position in the items and the occurrence cursor, and whether the cursor
 * is set decides which of the two nextMatch walks.
 */
#include "outlook/substitute/OutlookSubstituteItems.h"

#include "base/Error.h"

OutlookSubstituteItems::OutlookSubstituteItems(
    std::vector<std::shared_ptr<OutlookItem>> items, OutlookSchema schema, OccurrenceLister occurrences)
    : m_items(std::move(items))
    , m_schema(std::move(schema))
    , m_occurrences(std::move(occurrences))
{
}

std::shared_ptr<OutlookItem> OutlookSubstituteItems::Find(const QString& filter)
{
    // The date format is the one in effect when the search is made.
    m_filter = OutlookFilter::parse(filter, m_schema, processFormatSettings());
    // Drops the cursor of an earlier occurrence search; left in place, it would make nextMatch
    // walk those occurrences instead of the items.
    m_listed = nullptr;
    m_next = 0;
    return nextMatch();
}

std::shared_ptr<OutlookItem> OutlookSubstituteItems::FindOccurrences(const QString& filter)
{
    if (!m_occurrences)
        return OutlookItems::FindOccurrences(filter);
    // Kept in a local until the bounds are known and the lister has run, so a search that throws
    // before then leaves the previous search's filter and cursor in place.
    OutlookFilter parsed = OutlookFilter::parse(filter, m_schema, processFormatSettings());
    // The occurrences are worked out within the bounds the filter sets on the
    // start and the end; each is then held against the whole filter, as Find
    // holds the items.
    std::optional<TDateTime> lastStart;
    OccurrenceBounds bounds;
    // Keeps the tightest lower bound: "Start" conditions with the values 10 and 12 give firstStart
    // 12. The first value is taken as it is, as the bound is still unset.
    const auto raise
        = [](std::optional<TDateTime>& bound, TDateTime value) { bound = bound ? std::max(*bound, value) : value; };
    for (const OutlookFilter::Condition& c : parsed.conditions()) {
        const bool isStart = c.property.name.compare(QLatin1String("Start"), Qt::CaseInsensitive) == 0;
        const bool isEnd = c.property.name.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0;
        const TDateTime value = c.value.toDouble();
        // An Equal condition counts as both a lower and an upper bound. Greater and GreaterEqual
        // give the same bound; the difference is settled when nextMatch tests the whole filter.
        const bool lower
            = c.op == OutlookFilter::Greater || c.op == OutlookFilter::GreaterEqual || c.op == OutlookFilter::Equal;
        const bool upper
            = c.op == OutlookFilter::Less || c.op == OutlookFilter::LessEqual || c.op == OutlookFilter::Equal;
        if (isStart && lower)
            raise(bounds.firstStart, value);
        if (isStart && upper)
            lastStart = lastStart ? std::min(*lastStart, value) : value;
        // An upper limit on the end is not turned into a bound; it takes effect only through the
        // filter test in nextMatch.
        if (isEnd && lower)
            raise(bounds.firstEnd, value);
    }
    // The other two bounds may stay unset, but this one is required, since a series without an end
    // would otherwise have no point at which to stop.
    if (!lastStart)
        throw Error(QStringLiteral("Cannot list the occurrences of \"%1\": the search sets no last start").arg(filter));
    bounds.lastStart = *lastStart;
    m_listed = m_occurrences(bounds);
    m_filter = std::move(parsed);
    return nextMatch();
}

std::shared_ptr<OutlookItem> OutlookSubstituteItems::FindNext()
{
    // The filter is also set by a listed occurrence search, so FindNext may follow either kind.
    if (!m_filter)
        throw Error(QStringLiteral("FindNext was called before Find"));
    return nextMatch();
}

std::shared_ptr<OutlookItem> OutlookSubstituteItems::nextMatch()
{
    if (m_listed) {
        while (std::shared_ptr<OutlookItem> item = m_listed())
            if (m_filter->matches(*item))
                return item;
        return nullptr;
    }
    while (m_next < m_items.size()) {
        // The position moves on before the test, so the next call starts after the item returned
        // here.
        const std::shared_ptr<OutlookItem>& item = m_items[m_next++];
        if (m_filter->matches(*item))
            return item;
    }
    return nullptr;
}
