/*
 * Checks which Outlook contact properties come out of a parsed vCard, driven by one table of
 * expected texts. Both tests go through mapped(), which parses a fixture file, picks a card and
 * runs the mapping on it. The first compares every row of the table; the second visits the same
 * cards and looks at the properties that have no row. Together they pin the whole result of a
 * card, so a mapping change that fills a further property needs a new row here.
 */
#include "outlook/OutlookContactMapping.h"
#include "formats/vcard/VCardParser.h"
#include "outlook/OutlookTestSupport.h"

using namespace outlooktest;

namespace {

// One expected text: file and card pick the card, property the entry in its mapping. Each row is
// looked up on its own, so the order of the rows has no effect on the result.
struct Expected {
    const char* file;
    // Counts from zero in the order the parser returns the cards: v30.vcf is used with 0 to 3, the
    // other two files with 0 and 1.
    int card;
    // Has to match the mapping's spelling exactly. A misspelled name finds nothing and compares as
    // an empty text in the first test, and the real property then shows up as unlisted in the
    // second.
    const char* property;
    // Compared byte by byte as UTF-8, including the \r\n between address lines. An address and its
    // parts are separate rows: "7 Side Street\r\nOldtown" stands beside a city of "Oldtown".
    const char* value;
};

// Written by hand from the mapping rules; every property not listed for a card
// is checked to be empty in the second test.
const Expected kExpected[] = {
    // vCard 2.1: quoted-printable UTF-8 names, bare types, a QP street on two lines.
    { "v21.vcf", 0, "MessageClass", "IPM.Contact" },
    { "v21.vcf", 0, "FullName", "Jörg Müller" },
    { "v21.vcf", 0, "Subject", "Jörg Müller" },
    { "v21.vcf", 0, "FirstName", "Jörg" },
    { "v21.vcf", 0, "LastName", "Müller" },
    { "v21.vcf", 0, "CompanyName", "Brunnen AG" },
    { "v21.vcf", 0, "CompanyAndFullName", "Brunnen AG Jörg Müller" },
    { "v21.vcf", 0, "FullNameAndCompany", "Jörg Müller Brunnen AG" },
    { "v21.vcf", 0, "JobTitle", "Leiter Vertrieb" },
    { "v21.vcf", 0, "BusinessTelephoneNumber", "+49 30 1111" },
    { "v21.vcf", 0, "BusinessFaxNumber", "+49 30 1112" },
    { "v21.vcf", 0, "MobileTelephoneNumber", "+49 170 1113" },
    { "v21.vcf", 0, "HomeTelephoneNumber", "+49 30 1114" },
    { "v21.vcf", 0, "OtherTelephoneNumber", "+49 30 1115" },
    { "v21.vcf", 0, "BusinessAddress", "Hauptstraße 1\r\nHinterhaus\r\n10115 Berlin\r\nDeutschland" },
    { "v21.vcf", 0, "BusinessAddressCity", "Berlin" },
    { "v21.vcf", 0, "Email1Address", "joerg@brunnen.example" },
    // ISO-8859-1, home fax and a fax of no other type.
    { "v21.vcf", 1, "MessageClass", "IPM.Contact" },
    { "v21.vcf", 1, "FullName", "René Dupré" },
    { "v21.vcf", 1, "Subject", "René Dupré" },
    { "v21.vcf", 1, "FirstName", "René" },
    { "v21.vcf", 1, "LastName", "Dupré" },
    { "v21.vcf", 1, "CompanyAndFullName", "René Dupré" },
    { "v21.vcf", 1, "FullNameAndCompany", "René Dupré" },
    { "v21.vcf", 1, "HomeFaxNumber", "+33 1 2222" },
    { "v21.vcf", 1, "OtherFaxNumber", "+33 1 2223" },
    { "v21.vcf", 1, "HomeAddress", "12 rue de la Paix\r\n75002 Paris\r\nFrance" },
    { "v21.vcf", 1, "HomeAddressCity", "Paris" },
    { "v21.vcf", 1, "HomeAddressPostalCode", "75002" },
    // vCard 3.0: escapes, groups, repeated TYPE, two slots for work and home,
    // a fourth e-mail and surplus numbers dropped, a typed home address before an
    // untyped one, a line break inside the street.
    { "v30.vcf", 0, "MessageClass", "IPM.Contact" },
    { "v30.vcf", 0, "FullName", "Anna Smith" },
    { "v30.vcf", 0, "Subject", "Anna Smith" },
    { "v30.vcf", 0, "FirstName", "Anna" },
    { "v30.vcf", 0, "LastName", "Smith" },
    { "v30.vcf", 0, "CompanyName", "Acme, Inc." },
    { "v30.vcf", 0, "CompanyAndFullName", "Acme, Inc. Anna Smith" },
    { "v30.vcf", 0, "FullNameAndCompany", "Anna Smith Acme, Inc." },
    { "v30.vcf", 0, "JobTitle", "Head of R&D; Labs" },
    { "v30.vcf", 0, "Email1Address", "anna@acme.example" },
    { "v30.vcf", 0, "Email2Address", "anna.smith@acme.example" },
    { "v30.vcf", 0, "Email3Address", "anna@home.example" },
    { "v30.vcf", 0, "BusinessTelephoneNumber", "+1 555 0100" },
    { "v30.vcf", 0, "Business2TelephoneNumber", "+1 555 0101" },
    { "v30.vcf", 0, "AssistantTelephoneNumber", "+1 555 0103" },
    { "v30.vcf", 0, "CallbackTelephoneNumber", "+1 555 0104" },
    { "v30.vcf", 0, "CompanyMainTelephoneNumber", "+1 555 0105" },
    { "v30.vcf", 0, "CarTelephoneNumber", "+1 555 0106" },
    { "v30.vcf", 0, "ISDNNumber", "+1 555 0107" },
    { "v30.vcf", 0, "HomeTelephoneNumber", "+1 555 0108" },
    { "v30.vcf", 0, "Home2TelephoneNumber", "+1 555 0109" },
    { "v30.vcf", 0, "OtherTelephoneNumber", "+1 555 0110" },
    { "v30.vcf", 0, "HomeAddress", "1 Elm Street\r\n62701 Springfield\r\nIL\r\nUSA" },
    { "v30.vcf", 0, "HomeAddressCity", "Springfield" },
    { "v30.vcf", 0, "HomeAddressPostalCode", "62701" },
    { "v30.vcf", 0, "BusinessAddress", "100 Main St.\r\nFloor 3\r\nCapital City" },
    { "v30.vcf", 0, "BusinessAddressCity", "Capital City" },
    // A group of the address-book server.
    { "v30.vcf", 1, "MessageClass", "IPM.DistList" },
    { "v30.vcf", 1, "FullName", "Sales team" },
    { "v30.vcf", 1, "Subject", "Sales team" },
    { "v30.vcf", 1, "LastName", "Sales team" },
    { "v30.vcf", 1, "CompanyAndFullName", "Sales team" },
    { "v30.vcf", 1, "FullNameAndCompany", "Sales team" },
    // No FN: an empty full name, no dangling blank; an untyped address is the home one.
    { "v30.vcf", 2, "MessageClass", "IPM.Contact" },
    { "v30.vcf", 2, "LastName", "Nobody" },
    { "v30.vcf", 2, "CompanyName", "Nameless Ltd" },
    { "v30.vcf", 2, "CompanyAndFullName", "Nameless Ltd" },
    { "v30.vcf", 2, "FullNameAndCompany", "Nameless Ltd" },
    { "v30.vcf", 2, "HomeAddress", "7 Side Street\r\nOldtown" },
    { "v30.vcf", 2, "HomeAddressCity", "Oldtown" },
    // A folded FN, an empty ORG, cell before work.
    { "v30.vcf", 3, "MessageClass", "IPM.Contact" },
    { "v30.vcf", 3, "FullName", "Folded Name Over Two Lines" },
    { "v30.vcf", 3, "Subject", "Folded Name Over Two Lines" },
    { "v30.vcf", 3, "FirstName", "Folded" },
    { "v30.vcf", 3, "LastName", "Lines" },
    { "v30.vcf", 3, "CompanyAndFullName", "Folded Name Over Two Lines" },
    { "v30.vcf", 3, "FullNameAndCompany", "Folded Name Over Two Lines" },
    { "v30.vcf", 3, "MobileTelephoneNumber", "+1 555 0199" },
    // vCard 4.0: quoted type lists, tel: addresses, a quoted LABEL with ";" and ":".
    { "v40.vcf", 0, "MessageClass", "IPM.Contact" },
    { "v40.vcf", 0, "FullName", "Łukasz Żółw" },
    { "v40.vcf", 0, "Subject", "Łukasz Żółw" },
    { "v40.vcf", 0, "FirstName", "Łukasz" },
    { "v40.vcf", 0, "LastName", "Żółw" },
    { "v40.vcf", 0, "CompanyName", "Zeta Sp. z o.o." },
    { "v40.vcf", 0, "CompanyAndFullName", "Zeta Sp. z o.o. Łukasz Żółw" },
    { "v40.vcf", 0, "FullNameAndCompany", "Łukasz Żółw Zeta Sp. z o.o." },
    { "v40.vcf", 0, "BusinessTelephoneNumber", "+48-22-333-4444" },
    { "v40.vcf", 0, "MobileTelephoneNumber", "+48-600-000-111" },
    { "v40.vcf", 0, "BusinessFaxNumber", "+48 22 333 4445" },
    { "v40.vcf", 0, "BusinessAddress", "ul. Prosta 1\r\n00-001 Warszawa\r\nMazowieckie\r\nPolska" },
    { "v40.vcf", 0, "BusinessAddressCity", "Warszawa" },
    { "v40.vcf", 0, "Email1Address", "lukasz@zeta.example" },
    { "v40.vcf", 1, "MessageClass", "IPM.DistList" },
    { "v40.vcf", 1, "FullName", "Board" },
    { "v40.vcf", 1, "Subject", "Board" },
    { "v40.vcf", 1, "CompanyAndFullName", "Board" },
    { "v40.vcf", 1, "FullNameAndCompany", "Board" },
};

// Reads and parses the file on each call, so no state passes from one row to the next.
QHash<QString, QString> mapped(const char* file, int card)
{
    const VCardBook book = VCardParser::read(fixture(QString::fromLatin1(file)));
    // An ASSERT cannot be used in a function that returns a value, so this only puts both numbers
    // into the report before at() is reached. Through the cast a negative card becomes a huge
    // number and fails here too.
    EXPECT_LT(size_t(card), book.cards.size());
    return OutlookContactMapping::propertiesOf(book.cards.at(size_t(card)));
}

} // namespace

TEST(OutlookContactMapping, MapsEachRule)
{
    for (const Expected& e : kExpected) {
        // All rows fail at the same statement, so the trace tells them apart, for example "v30.vcf
        // #2 LastName".
        SCOPED_TRACE(std::string(e.file) + " #" + std::to_string(e.card) + " " + e.property);
        // value() gives an empty string for a property the hash lacks, so a missing entry fails
        // here just like an empty one.
        EXPECT_EQ(mapped(e.file, e.card).value(QString::fromLatin1(e.property)).toStdString(), std::string(e.value));
    }
}

// Visits the cards that have at least one row; a card of a fixture file without rows is not looked
// at.
TEST(OutlookContactMapping, LeavesEveryOtherPropertyEmpty)
{
    // From a card's key, such as "v30.vcf#2", to the names of the properties that have a row for
    // it.
    QHash<QString, QSet<QString>> listed;
    for (const Expected& e : kExpected)
        listed[QStringLiteral("%1#%2").arg(QLatin1String(e.file)).arg(e.card)].insert(QString::fromLatin1(e.property));
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        // Undoes the key built above: "v30.vcf#2" gives the file name and the card number 2. This
        // works as long as no file name contains a "#".
        const QStringList key = it.key().split(QLatin1Char('#'));
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid throughout the call.
        const QHash<QString, QString> p = mapped(key[0].toLatin1().constData(), key[1].toInt());
        // The mapping has to return an entry for every property, even an empty one. value() cannot
        // tell a missing entry from an empty one, so the size is checked separately.
        EXPECT_EQ(p.size(), 31);
        // For the group "v30.vcf#1" six names have rows; a text in any other property, such as a
        // telephone number, is an error.
        for (const QString& name : OutlookContactMapping::propertyNames())
            if (!it.value().contains(name)) {
                // A null and an empty QString compare equal, so either passes. Without a trace in
                // this test, the message has to name the card and the property.
                EXPECT_EQ(p.value(name), QString()) << it.key().toStdString() << " " << name.toStdString();
            }
    }
}
