#pragma once

#include "formats/vcard/VCard.h"

#include <QHash>
#include <QString>
#include <QStringList>

// How a vCard becomes a contact item: MessageClass and the 30 text properties the
// contact records read, by their Outlook names. Missing values are empty texts.
class OutlookContactMapping {
public:
    // The values in the order of propertyNames().
    static QStringList valuesOf(const VCard& card);
    static QHash<QString, QString> propertiesOf(const VCard& card);
    // The 30 contact text properties in the records' order, MessageClass last.
    static const QStringList& propertyNames();
};
