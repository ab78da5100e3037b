#include "outlook/OutlookContactItem.h"

#include "base/Error.h"
#include "outlook/OutlookContactMapping.h"

namespace {

// Where each name of the schema, as it is spelt there, stands among the values.
const QHash<QString, int>& indexOfName()
{
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> h;
        const QStringList& names = OutlookContactMapping::propertyNames();
        for (int i = 0; i < names.size(); ++i)
            h.insert(names[i], i);
        return h;
    }();
    return indexes;
}

} // namespace

// A list in the order of the names: a hash of its own took kilobytes per contact.
OutlookContactItem::OutlookContactItem(QStringList values)
    : m_values(std::move(values))
{
}

const OutlookSchema& OutlookContactItem::schema()
{
    static const OutlookSchema s = [] {
        OutlookSchema schema;
        for (const QString& name : OutlookContactMapping::propertyNames())
            schema.insert(name.toLower(), { name, OutlookValueKind::Text });
        return schema;
    }();
    return s;
}

QVariant OutlookContactItem::property(const QString& name) const
{
    return valueOf(name);
}

// Every property of a contact is a text.
QString OutlookContactItem::text(const QString& name) const
{
    return valueOf(name);
}

const QString& OutlookContactItem::valueOf(const QString& name) const
{
    // A name as the schema spells it (most callers' way) needs no lower-casing.
    const QHash<QString, int>& indexes = indexOfName();
    auto index = indexes.constFind(name);
    if (index == indexes.constEnd()) {
        // Member names of the automation interface are not case-sensitive.
        const auto info = schema().constFind(name.toLower());
        if (info == schema().constEnd())
            throw Error(QStringLiteral("Unknown name: the contact has no property \"%1\"").arg(name));
        index = indexes.constFind(info->name);
    }
    return m_values.at(*index);
}

std::shared_ptr<OutlookRecurrencePattern> OutlookContactItem::GetRecurrencePattern()
{
    throw Error(QStringLiteral("Unknown name: a contact has no recurrence pattern"));
}
