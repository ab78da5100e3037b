#include "outlook/ContactCollection.h"

#include "platform/NumberText.h"

#include <array>

const QString ContactCollection::kContactFilter = QStringLiteral("[FullName] > \"\"");
const QString ContactCollection::kContactMessageClass = QStringLiteral("IPM.Contact");

namespace {

struct Field {
    QLatin1String property;
    QString TContact::*member;
};

// The record's fields in their declared order, each from the property of its name.
const std::array<Field, 30> kFields = { {
    { QLatin1String("FullName"), &TContact::FullName },
    { QLatin1String("FirstName"), &TContact::FirstName },
    { QLatin1String("LastName"), &TContact::LastName },
    { QLatin1String("CompanyName"), &TContact::CompanyName },
    { QLatin1String("CompanyAndFullName"), &TContact::CompanyAndFullName },
    { QLatin1String("FullNameAndCompany"), &TContact::FullNameAndCompany },
    { QLatin1String("JobTitle"), &TContact::JobTitle },
    { QLatin1String("Email1Address"), &TContact::Email1Address },
    { QLatin1String("Email2Address"), &TContact::Email2Address },
    { QLatin1String("Email3Address"), &TContact::Email3Address },
    { QLatin1String("ISDNNumber"), &TContact::ISDNNumber },
    { QLatin1String("OtherTelephoneNumber"), &TContact::OtherTelephoneNumber },
    { QLatin1String("OtherFaxNumber"), &TContact::OtherFaxNumber },
    { QLatin1String("CallbackTelephoneNumber"), &TContact::CallbackTelephoneNumber },
    { QLatin1String("CompanyMainTelephoneNumber"), &TContact::CompanyMainTelephoneNumber },
    { QLatin1String("AssistantTelephoneNumber"), &TContact::AssistantTelephoneNumber },
    { QLatin1String("BusinessTelephoneNumber"), &TContact::BusinessTelephoneNumber },
    { QLatin1String("Business2TelephoneNumber"), &TContact::Business2TelephoneNumber },
    { QLatin1String("BusinessFaxNumber"), &TContact::BusinessFaxNumber },
    { QLatin1String("BusinessAddress"), &TContact::BusinessAddress },
    { QLatin1String("BusinessAddressCity"), &TContact::BusinessAddressCity },
    { QLatin1String("HomeTelephoneNumber"), &TContact::HomeTelephoneNumber },
    { QLatin1String("Home2TelephoneNumber"), &TContact::Home2TelephoneNumber },
    { QLatin1String("HomeFaxNumber"), &TContact::HomeFaxNumber },
    { QLatin1String("HomeAddress"), &TContact::HomeAddress },
    { QLatin1String("HomeAddressPostalCode"), &TContact::HomeAddressPostalCode },
    { QLatin1String("HomeAddressCity"), &TContact::HomeAddressCity },
    { QLatin1String("CarTelephoneNumber"), &TContact::CarTelephoneNumber },
    { QLatin1String("MobileTelephoneNumber"), &TContact::MobileTelephoneNumber },
    { QLatin1String("Subject"), &TContact::Subject },
} };

std::unique_ptr<TContact> contactRecord(const OutlookItem& item)
{
    auto contact = std::make_unique<TContact>();
    for (const Field& field : kFields)
        (*contact).*field.member = item.text(QString(field.property));
    return contact;
}

} // namespace

void ContactCollection::collect(CollectionContext& c)
{
    OutlookCollectionObjects& o = c.objects;
    o.contactsFolder = o.nameSpace->GetDefaultFolder(olFolderContacts);
    o.contactItems = o.contactsFolder->Items();
    o.contactItem = o.contactItems->Find(kContactFilter);
    // Only now: a failed search leaves the previous pass's contacts in place.
    c.contacts.Clear();

    while (o.contactItem && !c.terminationRequested()) {
        if (o.contactItem->text(QStringLiteral("MessageClass")) == kContactMessageClass) {
            std::unique_ptr<TContact> contact = contactRecord(*o.contactItem);
            const QString fullName = contact->FullName;
            c.contacts.Add(std::move(contact));
            showStatus(c.status, StatusSink::ProgressPanel, QStringLiteral("Getting Contact : ") + fullName);
            processMessages();
        }
        o.contactItem = o.contactItems->FindNext();
    }
    // As for the appointments: the records are what the pages read.
    o.contactItems.reset();

    if (c.contacts.Count() > 0)
        showStatus(c.status, StatusSink::ProgressPanel,
            QStringLiteral("Sorting ") + IntText(c.contacts.Count()) + QStringLiteral(" Contacts"));
    processMessages();
    c.contacts.ExchangeSort(&TContact::CompanyName);
}
