#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"

#include <optional>
#include <vector>

// The item collection of one folder of the substitute: Find and FindNext walk the
// items in file order.
class OutlookSubstituteItems : public OutlookItems {
public:
    OutlookSubstituteItems(std::vector<std::shared_ptr<OutlookItem>> items, OutlookSchema schema);

    std::shared_ptr<OutlookItem> Find(const QString& filter) override;
    std::shared_ptr<OutlookItem> FindNext() override;

    qsizetype count() const { return qsizetype(m_items.size()); }

private:
    std::shared_ptr<OutlookItem> nextMatch();

    std::vector<std::shared_ptr<OutlookItem>> m_items;
    OutlookSchema m_schema;
    std::optional<OutlookFilter> m_filter;
    size_t m_next = 0;
};
