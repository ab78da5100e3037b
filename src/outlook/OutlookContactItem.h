#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"

#include <QHash>
#include <QStringList>

// A contact (or distribution list) of the substitute, served from one vCard.
class OutlookContactItem : public OutlookItem {
public:
    // Outlook names -> texts, as OutlookContactMapping makes them.
    explicit OutlookContactItem(const QHash<QString, QString>& properties);

    QVariant property(const QString& name) const override;
    std::shared_ptr<OutlookRecurrencePattern> GetRecurrencePattern() override;

    static const OutlookSchema& schema();

private:
    QStringList m_values; // in the order of OutlookContactMapping::propertyNames()
};
