#include "outlook/OutlookAutomation.h"

#include "base/Error.h"

namespace {

[[noreturn]] void wrongKind(const QString& name, const char* kind)
{
    throw Error(QStringLiteral("Property %1 is not %2").arg(name, QLatin1String(kind)));
}

} // namespace

QString OutlookItem::text(const QString& name) const
{
    const QVariant v = property(name);
    if (v.typeId() != QMetaType::QString)
        wrongKind(name, "a text");
    return v.toString();
}

TDateTime OutlookItem::dateTime(const QString& name) const
{
    const QVariant v = property(name);
    if (v.typeId() != QMetaType::Double)
        wrongKind(name, "a date-time");
    return v.toDouble();
}

qint32 OutlookItem::integer(const QString& name) const
{
    const QVariant v = property(name);
    // Only a stored int passes; a 64-bit number or a double is refused too.
    if (v.typeId() != QMetaType::Int)
        wrongKind(name, "an integer");
    return v.toInt();
}

bool OutlookItem::boolean(const QString& name) const
{
    const QVariant v = property(name);
    if (v.typeId() != QMetaType::Bool)
        wrongKind(name, "a Boolean");
    return v.toBool();
}

// Serves collections without occurrences; OutlookSubstituteItems comes back here when it was given
// no lister.
std::shared_ptr<OutlookItem> OutlookItems::FindOccurrences(const QString& filter)
{
    throw Error(QStringLiteral("These items cannot list occurrences (search \"%1\")").arg(filter));
}
