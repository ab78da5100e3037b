#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"

#include <QHash>

// A contact (or distribution list) of the substitute, served from one vCard.
class OutlookContactItem : public OutlookItem {
public:
    // Outlook names -> texts, as OutlookContactMapping makes them.
    explicit OutlookContactItem(QHash<QString, QString> properties);

    QVariant property(const QString& name) const override;
    std::shared_ptr<OutlookRecurrencePattern> GetRecurrencePattern() override;

    static const OutlookSchema& schema();

private:
    QHash<QString, QString> m_properties;
};
