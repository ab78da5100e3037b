/*
 * Translates one parsed vCard into the contact properties Outlook's interface names. The work
 * starts from a list of empty texts, one per slot, takes the single-valued properties from the
 * card's first entry of each, then walks the card once for e-mails, telephones and addresses, and
 * finally derives the combined names. The enum and the name list must keep the same order, because
 * values are stored by slot and read back by the position of their name.
 */
#include "outlook/OutlookContactMapping.h"

namespace {

// Where each property stands in propertyNames().
enum Slot {
    FullName,
    FirstName,
    LastName,
    CompanyName,
    CompanyAndFullName,
    FullNameAndCompany,
    JobTitle,
    // The three e-mail slots must stay adjacent and in this order: valuesOf counts up from the
    // first.
    Email1Address,
    Email2Address,
    Email3Address,
    ISDNNumber,
    OtherTelephoneNumber,
    OtherFaxNumber,
    CallbackTelephoneNumber,
    CompanyMainTelephoneNumber,
    AssistantTelephoneNumber,
    BusinessTelephoneNumber,
    Business2TelephoneNumber,
    BusinessFaxNumber,
    BusinessAddress,
    BusinessAddressCity,
    HomeTelephoneNumber,
    Home2TelephoneNumber,
    HomeFaxNumber,
    HomeAddress,
    HomeAddressPostalCode,
    HomeAddressCity,
    CarTelephoneNumber,
    MobileTelephoneNumber,
    Subject,
    MessageClass,
    SlotCount
};

using Properties = QStringList;

// Earlier numbers on the card win: with both business slots filled, a third plain work number is
// dropped. The value must not be empty, or the slot would still count as free.
void fillFirstFree(Properties& p, std::initializer_list<Slot> slots, const QString& value)
{
    for (const Slot slot : slots) {
        QString& target = p[slot];
        if (target.isEmpty()) {
            target = value;
            return;
        }
    }
}

// A TEL of vCard 4.0 may be written as a tel: address.
QString telephoneText(const VCardProperty& tel)
{
    QString number = tel.text().trimmed();
    // The prefix is matched in any letter case and its four characters are cut off:
    // "TEL:+1-555-0100" becomes "+1-555-0100".
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    return number;
}

void mapTelephone(Properties& p, const VCardProperty& tel)
{
    const QString number = telephoneText(tel);
    if (number.isEmpty())
        return;
    auto has = [&](const char* type) { return tel.hasType(QLatin1String(type)); };
    // The order of the tests decides for a number with several types. Fax comes first, so that
    // work plus fax is not taken for a voice line; work and home come last, because they often
    // accompany a narrower type. Cell plus work thus goes to MobileTelephoneNumber.
    if (has("fax")) {
        if (has("work"))
            fillFirstFree(p, { BusinessFaxNumber }, number);
        else if (has("home"))
            fillFirstFree(p, { HomeFaxNumber }, number);
        else
            fillFirstFree(p, { OtherFaxNumber }, number);
    } else if (has("cell")) {
        fillFirstFree(p, { MobileTelephoneNumber }, number);
    } else if (has("car")) {
        fillFirstFree(p, { CarTelephoneNumber }, number);
    } else if (has("isdn")) {
        fillFirstFree(p, { ISDNNumber }, number);
    } else if (has("x-assistant")) {
        fillFirstFree(p, { AssistantTelephoneNumber }, number);
    } else if (has("x-callback")) {
        fillFirstFree(p, { CallbackTelephoneNumber }, number);
    } else if (has("x-companymain")) {
        fillFirstFree(p, { CompanyMainTelephoneNumber }, number);
    } else if (has("work")) {
        fillFirstFree(p, { BusinessTelephoneNumber, Business2TelephoneNumber }, number);
    } else if (has("home")) {
        fillFirstFree(p, { HomeTelephoneNumber, Home2TelephoneNumber }, number);
    } else {
        fillFirstFree(p, { OtherTelephoneNumber }, number);
    }
}

// pobox;extended;street;locality;region;postal code;country
struct Address {
    QString text, locality, postalCode;
};

// Puts the street, the postal code with the locality, the region and the country on lines of their
// own and leaves out empty ones. For ";;1 High St;Leeds;;LS1 1AA;UK" the lines are "1 High St",
// "LS1 1AA Leeds" and "UK". A component the card lacks reads as empty, so short addresses need no
// length check.
Address addressOf(const VCardProperty& adr)
{
    const QStringList c = adr.components();
    const QString street = c.value(2), locality = c.value(3).trimmed(), region = c.value(4).trimmed(),
                  code = c.value(5).trimmed(), country = c.value(6).trimmed();
    QStringList lines;
    QString normalized = street;
    // The pair must go before the lone carriage return; the other way round, one line break would
    // become two.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalized.split(QLatin1Char('\n')))
        lines.append(line.trimmed());
    QString place = code;
    if (!code.isEmpty() && !locality.isEmpty())
        place += QLatin1Char(' ');
    place += locality;
    lines << place << region << country;
    lines.removeAll(QString());
    return { lines.join(QLatin1String("\r\n")), locality, code };
}

QString joinedWithBlank(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

// Either property is enough. The answer sets the message class, by which ContactCollection passes
// over groups.
bool isGroup(const VCard& card)
{
    for (const QStringView name : { QStringView(u"KIND"), QStringView(u"X-ADDRESSBOOKSERVER-KIND") })
        if (const VCardProperty* kind = card.first(name))
            if (kind->text().trimmed().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

const QStringList& OutlookContactMapping::propertyNames()
{
    static const QStringList names = {
        QStringLiteral("FullName"),
        QStringLiteral("FirstName"),
        QStringLiteral("LastName"),
        QStringLiteral("CompanyName"),
        QStringLiteral("CompanyAndFullName"),
        QStringLiteral("FullNameAndCompany"),
        QStringLiteral("JobTitle"),
        QStringLiteral("Email1Address"),
        QStringLiteral("Email2Address"),
        QStringLiteral("Email3Address"),
        QStringLiteral("ISDNNumber"),
        QStringLiteral("OtherTelephoneNumber"),
        QStringLiteral("OtherFaxNumber"),
        QStringLiteral("CallbackTelephoneNumber"),
        QStringLiteral("CompanyMainTelephoneNumber"),
        QStringLiteral("AssistantTelephoneNumber"),
        QStringLiteral("BusinessTelephoneNumber"),
        QStringLiteral("Business2TelephoneNumber"),
        QStringLiteral("BusinessFaxNumber"),
        QStringLiteral("BusinessAddress"),
        QStringLiteral("BusinessAddressCity"),
        QStringLiteral("HomeTelephoneNumber"),
        QStringLiteral("Home2TelephoneNumber"),
        QStringLiteral("HomeFaxNumber"),
        QStringLiteral("HomeAddress"),
        QStringLiteral("HomeAddressPostalCode"),
        QStringLiteral("HomeAddressCity"),
        QStringLiteral("CarTelephoneNumber"),
        QStringLiteral("MobileTelephoneNumber"),
        QStringLiteral("Subject"),
        QStringLiteral("MessageClass"),
    };
    return names;
}

QStringList OutlookContactMapping::valuesOf(const VCard& card)
{
    // Each slot starts as an empty text, which is what a property the card lacks keeps.
    Properties p(SlotCount);
    p[MessageClass] = isGroup(card) ? QStringLiteral("IPM.DistList") : QStringLiteral("IPM.Contact");

    if (const VCardProperty* fn = card.first(u"FN"))
        p[FullName] = fn->text().trimmed();
    if (const VCardProperty* n = card.first(u"N")) {
        const QStringList parts = n->components();
        p[LastName] = parts.value(0).trimmed();
        p[FirstName] = parts.value(1).trimmed();
    }
    // ORG may carry units after the organisation's name; the first component alone is the company.
    if (const VCardProperty* org = card.first(u"ORG"))
        p[CompanyName] = org->components().value(0).trimmed();
    if (const VCardProperty* title = card.first(u"TITLE"))
        p[JobTitle] = title->text().trimmed();

    int email = 0;
    bool businessSet = false, homeSet = false, homeTyped = false;
    for (const VCardProperty& prop : card.properties) {
        if (prop.name == u"EMAIL") {
            const QString address = prop.text().trimmed();
            // The count moves on only for a stored address, so blank entries use up no slot and a
            // fourth address is dropped.
            if (!address.isEmpty() && email < 3)
                p[Email1Address + email++] = address;
        } else if (prop.name == u"TEL") {
            mapTelephone(p, prop);
        } else if (prop.name == u"ADR") {
            const Address a = addressOf(prop);
            // Tested first, so an address marked both work and home fills the business slots and
            // leaves the home ones free.
            if (prop.hasType(QStringLiteral("work"))) {
                if (!businessSet) {
                    p[BusinessAddress] = a.text;
                    p[BusinessAddressCity] = a.locality;
                    businessSet = true;
                }
            } else {
                // A typed home address takes the place of an untyped one, not of another home one.
                const bool typedHome = prop.hasType(QStringLiteral("home"));
                // A typed home address asks homeTyped, an untyped one homeSet. With untyped, home,
                // untyped in turn, the first is stored, the second replaces it and the third is
                // skipped.
                if (typedHome ? !homeTyped : !homeSet) {
                    p[HomeAddress] = a.text;
                    p[HomeAddressCity] = a.locality;
                    p[HomeAddressPostalCode] = a.postalCode;
                    homeSet = true;
                    homeTyped = typedHome;
                }
            }
        }
    }

    // Derived last, when both parts are final: "Ann Lee" and "Acme" give "Acme Ann Lee" and "Ann
    // Lee Acme"; if one is empty, the other stands alone without a blank.
    const QString fullName = p[FullName];
    const QString company = p[CompanyName];
    p[CompanyAndFullName] = joinedWithBlank(company, fullName);
    p[FullNameAndCompany] = joinedWithBlank(fullName, company);
    p[Subject] = fullName;
    return p;
}

// The same values keyed by name; lookups in this hash are case-sensitive, unlike those of
// OutlookContactItem.
QHash<QString, QString> OutlookContactMapping::propertiesOf(const VCard& card)
{
    const QStringList values = valuesOf(card);
    const QStringList& names = propertyNames();
    QHash<QString, QString> p;
    p.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        p.insert(names[i], values[i]);
    return p;
}
