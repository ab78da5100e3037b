#include "outlook/ContactCollection.h"

#include "base/text/NumberText.h"

#include <array>

const QString ContactCollection::kContactFilter = QStringLiteral("[FullName] > \"\"");
const QString ContactCollection::kContactMessageClass = QStringLiteral("IPM.Contact");

namespace {

// A modulus on the record count, so records 1, 33, 65 and so on trigger a pump.
constexpr int kCardsPerPump = 32;

// Pairs a property name with the TContact member that receives it, so that one loop can copy all
// the fields; a new field needs a row in kFields and a larger array size.
struct Field {
    QString property;
    QString TContact::*member;
};

// The record's fields in their declared order, each from the property of its name.
const std::array<Field, 30> kFields = { {
    { QStringLiteral("FullName"), &TContact::FullName },
    { QStringLiteral("FirstName"), &TContact::FirstName },
    { QStringLiteral("LastName"), &TContact::LastName },
    { QStringLiteral("CompanyName"), &TContact::CompanyName },
    { QStringLiteral("CompanyAndFullName"), &TContact::CompanyAndFullName },
    { QStringLiteral("FullNameAndCompany"), &TContact::FullNameAndCompany },
    { QStringLiteral("JobTitle"), &TContact::JobTitle },
    { QStringLiteral("Email1Address"), &TContact::Email1Address },
    { QStringLiteral("Email2Address"), &TContact::Email2Address },
    { QStringLiteral("Email3Address"), &TContact::Email3Address },
    { QStringLiteral("ISDNNumber"), &TContact::ISDNNumber },
    { QStringLiteral("OtherTelephoneNumber"), &TContact::OtherTelephoneNumber },
    { QStringLiteral("OtherFaxNumber"), &TContact::OtherFaxNumber },
    { QStringLiteral("CallbackTelephoneNumber"), &TContact::CallbackTelephoneNumber },
    { QStringLiteral("CompanyMainTelephoneNumber"), &TContact::CompanyMainTelephoneNumber },
    { QStringLiteral("AssistantTelephoneNumber"), &TContact::AssistantTelephoneNumber },
    { QStringLiteral("BusinessTelephoneNumber"), &TContact::BusinessTelephoneNumber },
    { QStringLiteral("Business2TelephoneNumber"), &TContact::Business2TelephoneNumber },
    { QStringLiteral("BusinessFaxNumber"), &TContact::BusinessFaxNumber },
    { QStringLiteral("BusinessAddress"), &TContact::BusinessAddress },
    { QStringLiteral("BusinessAddressCity"), &TContact::BusinessAddressCity },
    { QStringLiteral("HomeTelephoneNumber"), &TContact::HomeTelephoneNumber },
    { QStringLiteral("Home2TelephoneNumber"), &TContact::Home2TelephoneNumber },
    { QStringLiteral("HomeFaxNumber"), &TContact::HomeFaxNumber },
    { QStringLiteral("HomeAddress"), &TContact::HomeAddress },
    { QStringLiteral("HomeAddressPostalCode"), &TContact::HomeAddressPostalCode },
    { QStringLiteral("HomeAddressCity"), &TContact::HomeAddressCity },
    { QStringLiteral("CarTelephoneNumber"), &TContact::CarTelephoneNumber },
    { QStringLiteral("MobileTelephoneNumber"), &TContact::MobileTelephoneNumber },
    { QStringLiteral("Subject"), &TContact::Subject },
} };

// A property name the item does not know throws; the half-filled record is then freed by its
// unique_ptr.
std::unique_ptr<TContact> contactRecord(const OutlookItem& item)
{
    auto contact = std::make_unique<TContact>();
    for (const Field& field : kFields)
        (*contact).*field.member = item.text(field.property);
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

    // A request to end is noticed before the next item is read; the records gathered so far stay
    // in the list and are still sorted.
    while (o.contactItem && !c.terminationRequested()) {
        // Compared exactly, letter case included, so an item of a derived class such as
        // IPM.Contact.Custom adds no record.
        if (o.contactItem->text(QStringLiteral("MessageClass")) == kContactMessageClass) {
            std::unique_ptr<TContact> contact = contactRecord(*o.contactItem);
            // Copied before the move below empties the pointer, since the status text still needs
            // it.
            const QString fullName = contact->FullName;
            c.contacts.Add(std::move(contact));
            if (c.status.windowIsNormal())
                c.status.setPanelText(StatusSink::ProgressPanel, QStringLiteral("Getting Contact : ") + fullName);
            // The first card and every kCardsPerPump-th after it: a pump per card
            // cost more than reading the card.
            if (c.contacts.Count() % kCardsPerPump == 1)
                processMessages();
        }
        // Runs for skipped items too; inside the block above, the first item of another class
        // would be tested forever.
        o.contactItem = o.contactItems->FindNext();
    }
    // As for the appointments: the records are what the pages read.
    o.contactItems.reset();

    if (c.contacts.Count() > 0)
        showStatus(c.status, StatusSink::ProgressPanel,
            QStringLiteral("Sorting ") + IntText(c.contacts.Count()) + QStringLiteral(" Contacts"));
    // Gives the sorting message a chance to appear before the sort starts.
    processMessages();
    c.contacts.ExchangeSort(&TContact::CompanyName);
}
