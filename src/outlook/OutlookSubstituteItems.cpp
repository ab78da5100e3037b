#include "outlook/OutlookSubstituteItems.h"

#include "platform/Error.h"

OutlookSubstituteItems::OutlookSubstituteItems(std::vector<std::shared_ptr<OutlookItem>> items, OutlookSchema schema)
    : m_items(std::move(items))
    , m_schema(std::move(schema))
{
}

std::shared_ptr<OutlookItem> OutlookSubstituteItems::Find(const QString& filter)
{
    // The date format is the one in effect when the search is made.
    m_filter = OutlookFilter::parse(filter, m_schema, processFormatSettings());
    m_next = 0;
    return nextMatch();
}

// Continues a search begun by Find or by FindOccurrences, since both set the filter.
std::shared_ptr<OutlookItem> OutlookSubstituteItems::FindNext()
{
    if (!m_filter)
        throw Error(QStringLiteral("FindNext was called before Find"));
    return nextMatch();
}

std::shared_ptr<OutlookItem> OutlookSubstituteItems::nextMatch()
{
    while (m_next < m_items.size()) {
        const std::shared_ptr<OutlookItem>& item = m_items[m_next++];
        if (m_filter->matches(*item))
            return item;
    }
    return nullptr;
}
