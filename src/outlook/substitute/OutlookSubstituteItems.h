#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"
#include "outlook/OutlookOccurrences.h"

#include <functional>
#include <optional>
#include <vector>

// The item collection of one folder of the substitute: Find and FindNext walk the
// items in file order; FindOccurrences walks the occurrences a lister gives.
class OutlookSubstituteItems : public OutlookItems {
public:
    // The next occurrence as an item of its own, nullptr after the last. An
    // item is made only when asked for: a year of occurrences held as items
    // beside their records would double what the collection holds.
    using OccurrenceCursor = std::function<std::shared_ptr<OutlookItem>()>;
    // Every occurrence within the bounds, by start.
    using OccurrenceLister = std::function<OccurrenceCursor(const OccurrenceBounds&)>;

    OutlookSubstituteItems(
        std::vector<std::shared_ptr<OutlookItem>> items, OutlookSchema schema, OccurrenceLister occurrences = {});

    std::shared_ptr<OutlookItem> Find(const QString& filter) override;
    std::shared_ptr<OutlookItem> FindNext() override;
    std::shared_ptr<OutlookItem> FindOccurrences(const QString& filter) override;

    qsizetype count() const { return qsizetype(m_items.size()); }

private:
    std::shared_ptr<OutlookItem> nextMatch();

    std::vector<std::shared_ptr<OutlookItem>> m_items;
    OutlookSchema m_schema;
    OccurrenceLister m_occurrences;
    // Set while the last search walks occurrences rather than the items.
    OccurrenceCursor m_listed;
    std::optional<OutlookFilter> m_filter;
    size_t m_next = 0;
};
