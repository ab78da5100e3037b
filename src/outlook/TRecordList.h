#pragma once

#include "base/text/Windows1252.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

// An ordered list that owns its records. Item() outside the range gives no
// record (nullptr) rather than an error: the day pages rely on Item(Count).
template <typename Record> class TRecordList {
public:
    struct Entry {
        QString text; // the record's SortKey when it was added
        std::unique_ptr<Record> record;
    };

    // Frees the records, the last one first.
    void Clear()
    {
        while (!m_entries.empty())
            m_entries.pop_back();
    }

    void Add(std::unique_ptr<Record> record)
    {
        QString text = record->SortKey;
        m_entries.push_back({ std::move(text), std::move(record) });
    }

    int Count() const { return int(m_entries.size()); }

    Record* Item(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return m_entries[size_t(index)].record.get();
    }

    void Move(int from, int to)
    {
        Entry entry = std::move(m_entries[size_t(from)]);
        m_entries.erase(m_entries.begin() + from);
        m_entries.insert(m_entries.begin() + to, std::move(entry));
    }

    // Ascending by one text field, compared ordinally on the Windows-1252 bytes;
    // equal fields keep their collection order. A stable O(n log n) sort gives
    // the same order as the exchange procedure it replaces.
    template <typename Field> void ExchangeSort(Field Record::*field)
    {
        std::vector<std::pair<QByteArray, size_t>> keys;
        keys.reserve(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            keys.emplace_back(toWindows1252Bytes(m_entries[i].record.get()->*field), i);
        std::stable_sort(keys.begin(), keys.end(),
            [](const auto& a, const auto& b) { return compareOrdinal(a.first, b.first) < 0; });
        std::vector<Entry> sorted;
        sorted.reserve(m_entries.size());
        for (const auto& key : keys)
            sorted.push_back(std::move(m_entries[key.second]));
        m_entries = std::move(sorted);
    }

private:
    std::vector<Entry> m_entries;
};
