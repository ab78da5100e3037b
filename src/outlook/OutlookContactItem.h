#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"

#include <QHash>
#include <QStringList>

// A contact (or distribution list) of the substitute, served from one vCard.
class OutlookContactItem : public OutlookItem {
public:
    // The texts in the order of OutlookContactMapping::propertyNames(), as its
    // valuesOf makes them.
    explicit OutlookContactItem(QStringList values);

    QVariant property(const QString& name) const override;
    QString text(const QString& name) const override;
    std::shared_ptr<OutlookRecurrencePattern> GetRecurrencePattern() override;

    static const OutlookSchema& schema();

private:
    const QString& valueOf(const QString& name) const;

    QStringList m_values; // in the order of OutlookContactMapping::propertyNames()
};
