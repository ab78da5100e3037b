#include "pages/ModernContactsPage.h"

#include "pages/ModernPageFrame.h"
#include "pages/PageNames.h"

#include <QCollator>
#include <algorithm>
#include <vector>

namespace {

enum class Link { None, Mail, Phone };

struct Field {
    QString TContact::*field;
    const char* label;
    Link link;
};

// Business fields first, then private and other ones, as on the classic page.
const Field kFields[] = {
    { &TContact::Email1Address, "Email", Link::Mail },
    { &TContact::Email2Address, "Email 2", Link::Mail },
    { &TContact::Email3Address, "Email 3", Link::Mail },
    { &TContact::BusinessTelephoneNumber, "Business phone", Link::Phone },
    { &TContact::Business2TelephoneNumber, "Business phone 2", Link::Phone },
    { &TContact::BusinessFaxNumber, "Business fax", Link::None },
    { &TContact::MobileTelephoneNumber, "Mobile", Link::Phone },
    { &TContact::CarTelephoneNumber, "Car", Link::Phone },
    { &TContact::CallbackTelephoneNumber, "Callback", Link::Phone },
    { &TContact::CompanyMainTelephoneNumber, "Company main", Link::Phone },
    { &TContact::AssistantTelephoneNumber, "Assistant", Link::Phone },
    { &TContact::BusinessAddress, "Business address", Link::None },
    { &TContact::ISDNNumber, "ISDN", Link::Phone },
    { &TContact::OtherTelephoneNumber, "Other phone", Link::Phone },
    { &TContact::OtherFaxNumber, "Other fax", Link::None },
    { &TContact::HomeTelephoneNumber, "Home phone", Link::Phone },
    { &TContact::Home2TelephoneNumber, "Home phone 2", Link::Phone },
    { &TContact::HomeFaxNumber, "Home fax", Link::None },
    { &TContact::HomeAddress, "Home address", Link::None },
};

// A number as a tel: link keeps its digits and a leading plus only.
QString telTarget(const QString& number)
{
    QString target;
    for (const QChar c : number)
        if (c.isDigit() || (c == QLatin1Char('+') && target.isEmpty()))
            target += c;
    return target;
}

QString valueText(const QString& value, Link link)
{
    QString text = value.toHtmlEscaped();
    if (link == Link::Mail)
        return QStringLiteral("<a href=\"mailto:") + text + QStringLiteral("\">") + text + QStringLiteral("</a>");
    if (link == Link::Phone) {
        const QString target = telTarget(value);
        if (!target.isEmpty())
            return QStringLiteral("<a href=\"tel:") + target + QStringLiteral("\">") + text + QStringLiteral("</a>");
    }
    // An address of several lines keeps them.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}

} // namespace

void WriteModernContactsPage(const PageInputs& inputs, StatusSink& sink)
{
    ModernPageFrame frame(inputs, sink);
    frame.beginPage(QStringLiteral("Generating Contact Page"));
    const QString& pw = frame.linkPassword();
    frame.appendHead(ModernPageFrame::Kind::Contacts,
        QStringLiteral("Vellora Contacts (") + frame.displayName() + QStringLiteral(")"), contactsPageName(pw));
    frame.append(QStringLiteral("<h1>Contacts</h1>"));

    const TContactList* list = inputs.contacts;
    const int count = list ? list->Count() : 0;
    // The collator's keys, made once per contact, keep the sort fast.
    struct Sorted {
        const TContact* contact;
        QCollatorSortKey company, name;
    };
    QCollator collator(QLocale(inputs.language));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Sorted> keyed;
    keyed.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const TContact* c = list->Item(i);
        keyed.push_back({ c, collator.sortKey(c->CompanyName), collator.sortKey(c->FullName) });
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Sorted& a, const Sorted& b) {
        const bool aNone = a.contact->CompanyName.isEmpty(), bNone = b.contact->CompanyName.isEmpty();
        if (aNone != bNone)
            return bNone;
        if (const int c = a.company.compare(b.company))
            return c < 0;
        return a.name.compare(b.name) < 0;
    });
    std::vector<const TContact*> sorted;
    sorted.reserve(keyed.size());
    for (const Sorted& k : keyed)
        sorted.push_back(k.contact);

    if (sorted.empty())
        frame.append(QStringLiteral("<p>No contacts.</p>"));
    else
        frame.append(QStringLiteral("<ul class=\"contacts\">"));
    for (const TContact* c : sorted) {
        const QString name = c->FullName.isEmpty() ? c->CompanyName : c->FullName;
        frame.append(QStringLiteral("<li>"));
        frame.append(QStringLiteral("<h2>") + (name.isEmpty() ? QStringLiteral("-") : name.toHtmlEscaped())
            + QStringLiteral("</h2>"));
        if (!c->CompanyName.isEmpty() && !c->FullName.isEmpty())
            frame.append(
                QStringLiteral("<p class=\"company\">") + c->CompanyName.toHtmlEscaped() + QStringLiteral("</p>"));
        QStringList lines;
        for (const Field& f : kFields) {
            const QString& value = c->*f.field;
            if (!value.isEmpty())
                lines.append(QStringLiteral("<dt>") + QLatin1String(f.label) + QStringLiteral("</dt><dd>")
                    + valueText(value, f.link) + QStringLiteral("</dd>"));
        }
        if (!lines.isEmpty()) {
            frame.append(QStringLiteral("<dl>"));
            for (const QString& line : lines)
                frame.append(line);
            frame.append(QStringLiteral("</dl>"));
        }
        frame.append(QStringLiteral("</li>"));
    }
    if (!sorted.empty())
        frame.append(QStringLiteral("</ul>"));

    frame.appendFooter(false);
    frame.save(contactsPageName(pw));
    frame.finish();
}
