#include "pages/ContactsPage.h"

#include "pages/PageFrame.h"
#include "pages/PageNames.h"

namespace {

// One line of a cell. The member pointer lets one loop read whichever field a row names; the label
// goes into the page unescaped, so it must already be valid HTML, and mail turns the value into a
// link.
struct CellLine {
    QString TContact::*field;
    const char* label;
    bool mail;
};

// The labels are the published ones, "Assistent" and "Home Adress" included.
const CellLine kLeftCell[] = {
    { &TContact::Email1Address, "Email : ", true },
    { &TContact::Email2Address, "Email 2 : ", true },
    { &TContact::Email3Address, "Email 3 : ", true },
    { &TContact::BusinessTelephoneNumber, "Business Phone : ", false },
    { &TContact::Business2TelephoneNumber, "Business 2 : ", false },
    { &TContact::BusinessFaxNumber, "Business Fax : ", false },
    { &TContact::MobileTelephoneNumber, "Mobile : ", false },
    { &TContact::CarTelephoneNumber, "Car : ", false },
    { &TContact::CallbackTelephoneNumber, "Callback : ", false },
    { &TContact::CompanyMainTelephoneNumber, "Company Main : ", false },
    { &TContact::AssistantTelephoneNumber, "Assistent : ", false },
    { &TContact::BusinessAddress, "Business Address : ", false },
};

// Rows appear on the page in this order, and a further field needs only a further row here.
const CellLine kRightCell[] = {
    { &TContact::ISDNNumber, "ISDN : ", false },
    { &TContact::OtherTelephoneNumber, "Other : ", false },
    { &TContact::OtherFaxNumber, "Other fax : ", false },
    { &TContact::HomeTelephoneNumber, "Home Telephone : ", false },
    { &TContact::Home2TelephoneNumber, "Home 2 Telephone : ", false },
    { &TContact::HomeFaxNumber, "Home Fax : ", false },
    { &TContact::HomeAddress, "Home Adress : ", false },
};

// N is deduced from the table passed in, so the two tables may differ in length and grow without a
// count to maintain.
template <size_t N> void appendCell(PageFrame& frame, const TContact& c, const CellLine (&cell)[N])
{
    frame.append(QStringLiteral("<td bgcolor=\"#FFFFCE\" width=\"350\" height=\"1\"><p align=\"left\"><b><font "
                                "size=\"2\" face=\"Arial\" color=\"#000000\">"));
    for (const CellLine& line : cell) {
        const QString& value = c.*line.field;
        // Skipping before the label is written also leaves out the line break, so the remaining
        // lines close up.
        if (value.isEmpty())
            continue;
        // A multi-line address stays inside one page line.
        const QString text = value.toHtmlEscaped();
        // The value stands both inside the href and as the visible text. toHtmlEscaped also
        // replaces double quotes, so a quote in the value cannot end the attribute early.
        if (line.mail)
            frame.append(QLatin1String(line.label) + QStringLiteral("<a href=\"mailto:") + text + QStringLiteral("\">")
                + text + QStringLiteral("</a><br>"));
        else
            frame.append(QLatin1String(line.label) + text + QStringLiteral("<br>"));
    }
    frame.append(QStringLiteral("</font></b></p></td>"));
}

} // namespace

void WriteContactsPage(const PageInputs& inputs, StatusSink& sink)
{
    PageFrame frame(inputs, sink);
    frame.beginPage(QStringLiteral("Generating Contact Page"));
    frame.appendHead(PageFrame::Kind::Contacts);
    frame.appendContactsHeader();

    const QString headingCell
        = QStringLiteral("<td bgcolor=\"#CECF9C\" color=\"#FFFFFF\" width=\"350\" height=\"1\"><p "
                         "align=\"left\"><b><font size=\"2\" face=\"Arial\" color=\"#000000\">");
    const TContactList* list = inputs.contacts;
    const int count = list ? list->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TContact& c = *list->Item(i);
        frame.append(QStringLiteral("<div align=\"left\">"));
        frame.append(QStringLiteral("<table border=\"0\" cellspacing=\"1\" width=\"700\" height=\"6\" "
                                    "bordercolor=\"#808000\">"));
        frame.append(QStringLiteral("<tr>"));
        const QString company = c.CompanyName.isEmpty() ? QStringLiteral("-") : c.CompanyName.toHtmlEscaped();
        frame.append(headingCell + company + QStringLiteral("</font></b></td>"));
        frame.append(headingCell + c.FullName.toHtmlEscaped() + QStringLiteral("</font></b></td>"));
        // The heading row has never been closed before the second one opens.
        frame.append(QStringLiteral("<tr>"));
        appendCell(frame, c, kLeftCell);
        appendCell(frame, c, kRightCell);
        frame.append(QStringLiteral("</tr>"));
        frame.append(QStringLiteral("</tr>"));
        frame.append(QStringLiteral("</table>"));
        frame.append(QStringLiteral("</div>"));
        frame.append(QStringLiteral("<p>&nbsp;</p>"));
    }

    frame.appendFooter();
    frame.save(contactsPageName(frame.linkPassword()));
    frame.finish();
}
