/*
 * Checks what a collection leaves in the contact list and in the status texts. Each test puts one
 * set of calendar and contact files into the data folder, runs collect() once and compares the
 * records with literal texts. The last test also reads the same card a second time, straight from
 * the substitute, to compare field by field. useFixture() has to come before collect(), since it
 * supplies the cards that are searched.
 */
#include "CollectFixture.h"

namespace {

using CollectContacts = CollectFixture;

} // namespace

// Three contacts and a distribution list: three records, each announced by its
// full name whatever its company, the list passed over.
TEST_F(CollectContacts, RecordsContactsAndPassesOverDistributionLists)
{
    useFixture("empty");
    ASSERT_TRUE(collect());
    // The whole history is compared, so a status text from the appointment half would fail this
    // too. The contacts are announced while the search runs, hence in its order, and the sorting
    // text follows the last of them.
    EXPECT_EQ(status.history(),
        QStringList({ "1:Getting Contact : Karen Holm", "1:Getting Contact : Ole Vest", "1:Getting Contact : Pia Nord",
            "1:Sorting 3 Contacts" }));
    // Ole Vest was announced second but stands first, so the list is sorted after the search and
    // not merely filled by it.
    EXPECT_EQ(names(), QStringList({ "Ole Vest", "Karen Holm", "Pia Nord" }));
}

// Sorted by company, ordinally: none first, upper case before lower case, equal
// companies in the order of the search. The card without a full name is not found.
TEST_F(CollectContacts, SortedByCompanyOrdinally)
{
    useFixture("companies");
    ASSERT_TRUE(collect());
    // Nina Free has no company, and the empty text sorts first. "Alpha" comes before "alpha"
    // because 'A' is 65 and 'a' is 97; a comparison ignoring case would not keep Al Small apart
    // from the two Alphas.
    EXPECT_EQ(names(), QStringList({ "Nina Free", "Ann Alpha", "Zed Alpha", "Al Small", "Bo Beta" }));
    QStringList companies;
    for (int i = 0; i < contacts.Count(); ++i)
        companies << contacts.Item(i)->CompanyName;
    EXPECT_EQ(companies, QStringList({ "", "Alpha", "Alpha", "alpha", "beta" }));
    EXPECT_EQ(status.history().last(), "1:Sorting 5 Contacts");
}

// Each of the 30 fields comes from the property of its own name.
TEST_F(CollectContacts, FillsTheThirtyFieldsFromTheirProperties)
{
    useFixture("full");
    ASSERT_TRUE(collect());
    // Stops the test here unless there is exactly one record, as Item(0) is dereferenced next.
    ASSERT_EQ(contacts.Count(), 1);
    const TContact& c = *contacts.Item(0);

    // Pairs a property name with a pointer to the member it should fill, so one loop can check
    // them all: for "JobTitle", c.*f.field reads c.JobTitle.
    const struct {
        const char* property;
        QString TContact::*field;
    } fields[] = {
        { "FullName", &TContact::FullName },
        { "FirstName", &TContact::FirstName },
        { "LastName", &TContact::LastName },
        { "CompanyName", &TContact::CompanyName },
        { "CompanyAndFullName", &TContact::CompanyAndFullName },
        { "FullNameAndCompany", &TContact::FullNameAndCompany },
        { "JobTitle", &TContact::JobTitle },
        { "Email1Address", &TContact::Email1Address },
        { "Email2Address", &TContact::Email2Address },
        { "Email3Address", &TContact::Email3Address },
        { "ISDNNumber", &TContact::ISDNNumber },
        { "OtherTelephoneNumber", &TContact::OtherTelephoneNumber },
        { "OtherFaxNumber", &TContact::OtherFaxNumber },
        { "CallbackTelephoneNumber", &TContact::CallbackTelephoneNumber },
        { "CompanyMainTelephoneNumber", &TContact::CompanyMainTelephoneNumber },
        { "AssistantTelephoneNumber", &TContact::AssistantTelephoneNumber },
        { "BusinessTelephoneNumber", &TContact::BusinessTelephoneNumber },
        { "Business2TelephoneNumber", &TContact::Business2TelephoneNumber },
        { "BusinessFaxNumber", &TContact::BusinessFaxNumber },
        { "BusinessAddress", &TContact::BusinessAddress },
        { "BusinessAddressCity", &TContact::BusinessAddressCity },
        { "HomeTelephoneNumber", &TContact::HomeTelephoneNumber },
        { "Home2TelephoneNumber", &TContact::Home2TelephoneNumber },
        { "HomeFaxNumber", &TContact::HomeFaxNumber },
        { "HomeAddress", &TContact::HomeAddress },
        { "HomeAddressPostalCode", &TContact::HomeAddressPostalCode },
        { "HomeAddressCity", &TContact::HomeAddressCity },
        { "CarTelephoneNumber", &TContact::CarTelephoneNumber },
        { "MobileTelephoneNumber", &TContact::MobileTelephoneNumber },
        { "Subject", &TContact::Subject },
    };
    // A new substitute on the same data folder, separate from the one collect() used. With a
    // single contact recorded, the first match of the search is the card behind c.
    const std::shared_ptr<OutlookItem> item
        = substitute()->GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts)->Items()->Find("[FullName] > \"\"");
    ASSERT_NE(item, nullptr);
    QStringList seen;
    for (const auto& f : fields) {
        SCOPED_TRACE(f.property);
        // Two empty texts would compare equal below, so a property that was never read could pass
        // without this check.
        EXPECT_FALSE((c.*f.field).isEmpty());
        EXPECT_EQ(c.*f.field, item->text(f.property));
        // Two fields with the same text would hide a mix-up between them. Subject is exempt
        // because it repeats FullName, which is already in the list.
        if (QLatin1String(f.property) != QLatin1String("Subject")) { // the subject is the full name
            EXPECT_FALSE(seen.contains(c.*f.field)) << "the card fills every field differently";
        }
        seen << c.*f.field;
    }
    // Both sides of the loop's comparison come through the substitute; these literals tie some
    // fields to fixed texts as well.
    EXPECT_EQ(c.FullName, "Dr. Ida Lund");
    EXPECT_EQ(c.Email2Address, "ida.home@lund.test");
    EXPECT_EQ(c.Business2TelephoneNumber, "+45 1000 0008");
    EXPECT_EQ(c.HomeAddressPostalCode, "5000");
    EXPECT_EQ(c.MobileTelephoneNumber, "+45 1000 0014");
    // The loop has shown that CompanyName is filled, yet SortKey stays empty: sorting contacts
    // leaves nothing in it.
    EXPECT_EQ(c.SortKey, "");
}
