#include "outlook/OutlookContactItem.h"

#include "outlook/OutlookContactMapping.h"
#include "platform/Error.h"

#include <QSet>

OutlookContactItem::OutlookContactItem(QHash<QString, QString> properties)
    : m_properties(std::move(properties))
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
    // A name as the schema spells it (most callers' way) needs no lower-casing.
    static const QSet<QString> exactNames(
        OutlookContactMapping::propertyNames().begin(), OutlookContactMapping::propertyNames().end());
    if (exactNames.contains(name))
        return m_properties.value(name);
    // Member names of the automation interface are not case-sensitive.
    const auto info = schema().constFind(name.toLower());
    if (info == schema().constEnd())
        throw Error(QStringLiteral("Unknown name: the contact has no property \"%1\"").arg(name));
    return m_properties.value(info->name);
}

std::shared_ptr<OutlookRecurrencePattern> OutlookContactItem::GetRecurrencePattern()
{
    throw Error(QStringLiteral("Unknown name: a contact has no recurrence pattern"));
}
