#pragma once

#include "base/text/FormatSettings.h"
#include "outlook/OutlookAutomation.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

enum class OutlookValueKind { Text, DateTime, Integer, Boolean };

// The properties of one kind of item: lower-case name -> spelling and kind.
struct OutlookPropertyInfo {
    QString name;
    OutlookValueKind kind;
};
using OutlookSchema = QHash<QString, OutlookPropertyInfo>;
OutlookSchema makeOutlookSchema(std::initializer_list<OutlookPropertyInfo> properties);

// A Find filter of the forms `[Prop] op "value"`, joined by `and`, with the
// operators = <> < <= > >=. Dates are read in the short date format given (a date
// alone is its midnight, a time may follow); a date exactly as that format writes
// it always reads back. Texts compare case-insensitively.
class OutlookFilter {
public:
    enum Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    struct Condition {
        OutlookPropertyInfo property;
        Op op;
        QVariant value;
    };

    // Throws Error for a filter it cannot read or a property the items lack.
    static OutlookFilter parse(const QString& filter, const OutlookSchema& schema, const FormatSettings& settings);

    bool matches(const OutlookItem& item) const;
    const std::vector<Condition>& conditions() const { return m_conditions; }

private:
    std::vector<Condition> m_conditions;
};

// A date (and optional time) in the short date format given; throws Error.
TDateTime parseShortDateTime(const QString& text, const FormatSettings& settings);
