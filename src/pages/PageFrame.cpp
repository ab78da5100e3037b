#include "pages/PageFrame.h"

#include "base/text/DateFormatter.h"
#include "pages/DateHelpers.h"
#include "pages/PageCredits.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"

// The prefix and the escaped name are worked out once, so later changes to the password or the
// display name in the inputs do not reach this frame. Everything else is read through m_in when it
// is used.
PageFrame::PageFrame(const PageInputs& inputs, StatusSink& sink)
    : m_in(inputs)
    , m_sink(sink)
    , m_password(pageNamePrefix(inputs.webPassword))
    , m_displayName(inputs.mailDisplayName.toHtmlEscaped())
{
}

QString PageFrame::format(const QString& pattern, TDateTime value) const
{
    // For text shown on the page. Dates in file names take isoDateText instead, which does not
    // depend on the format settings.
    return formatDateTime(pattern, value, m_in.format);
}

// The same buffer serves page after page, so a page that has not been saved before this call is
// lost.
void PageFrame::beginPage(const QString& statusText)
{
    showStatus(m_sink, StatusSink::ProgressPanel, statusText);
    processMessages();
    m_bytes.resize(0); // keeps its room for the next page
}

// Leaves the body and one div open for the header and footer methods to close.
void PageFrame::appendHead(Kind kind)
{
    const QString& v = m_in.versionText;
    append(QStringLiteral("<html>"));
    append(QStringLiteral("<head>"));
    // A date in the past marks the page as already stale, so a browser that honours it fetches the
    // page again instead of showing an old calendar.
    append(QStringLiteral("<META http-equiv=\"Expires\" content=\"Tue, 20 Aug 1996 14:25:27 GMT\">"));
    append(QStringLiteral("<meta http-equiv=\"Content-Language\" content=\"da\">"));
    // Must agree with the encoding appendPageLine uses, or characters such as æ would be shown
    // wrongly.
    append(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"));
    append(QStringLiteral("<meta name=\"GENERATOR\" content=\"Vellora for Outlook ") + v + QStringLiteral("\">"));
    // The day pages have always written their ProgId without the blank.
    if (kind == Kind::Day)
        append(QStringLiteral("<meta name=\"ProgId\" content=\"Vellora for Outlook") + v + QStringLiteral("\">"));
    else
        append(QStringLiteral("<meta name=\"ProgId\" content=\"Vellora for Outlook ") + v + QStringLiteral("\">"));
    // Only the today page has a title of its own; day and contacts pages share the other one.
    if (kind == Kind::Today)
        append(QStringLiteral("<title>Vellora Today (") + m_displayName + QStringLiteral(")</title>"));
    else
        append(QStringLiteral("<title>Vellora Calendar (") + m_displayName + QStringLiteral(")</title>"));
    append(QStringLiteral("</head>"));
    // The default text colour is white on a pale background, so visible text outside the dark
    // header needs a font colour of its own.
    append(QStringLiteral("<body bgcolor=\"#FFFFCE\" text=\"#FFFFFF\" link=\"#000000\" vlink=\"#000000\">"));
    append(QStringLiteral("<div align=\"left\">"));
}

void PageFrame::appendDayHeader(TDateTime pageDate)
{
    append(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"701\" bgcolor=\"#000000\" "
                          "height=\"86\">"));
    append(QStringLiteral("<tr>"));
    append(QStringLiteral("<td width=\"171\" rowspan=\"2\" height=\"86\"><b><font color=\"#FFFFFF\" face=\"Arial\" "
                          "size=\"1\"><img border=\"0\" src=\"webcalendar.gif\" width=\"144\" "
                          "height=\"84\"></font></b></td>"));
    // The week label is added outside the pattern, so its letters are not taken for format codes.
    append(QStringLiteral("<td width=\"869\" rowspan=\"2\" height=\"86\"><b><font color=\"#FFFFFF\" face=\"Arial\" "
                          "size=\"3\">")
        + format(QStringLiteral("dddd ddddd"), pageDate) + QStringLiteral(" (") + WeekLabel(pageDate)
        + QStringLiteral(")</font></b></td>"));
    // The targets are bare file names, so the links hold in whatever folder the pages and images
    // lie together.
    appendIconColumn(
        { todayPageName(m_password), QStringLiteral("Switch to Calendar Today view"), QStringLiteral("today.gif") },
        { contactsPageName(m_password), QStringLiteral("Switch to Contacts view"), QStringLiteral("contacts.gif") });
}

void PageFrame::appendTodayHeader()
{
    // The heading names the first day of the range, not the date on the clock; the rows below it
    // may cover further days.
    const TDateTime day = m_in.rangeStart;
    append(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"700\" "
                          "bgcolor=\"#000000\">"));
    append(QStringLiteral("<tr>"));
    append(QStringLiteral("<td width=\"144\" rowspan=\"2\">"));
    append(QStringLiteral("<p align=\"left\"><font face=\"Arial\"><img border=\"0\" src=\"webtoday.gif\" "
                          "width=\"144\" height=\"84\"></font></td>"));
    append(QStringLiteral("<td width=\"19\" rowspan=\"2\">&nbsp;</td>"));
    append(QStringLiteral("<td width=\"995\" rowspan=\"2\"><b><font face=\"Arial\" color=\"#FFFFFF\">")
        + format(QStringLiteral("dddd ddddd"), day) + QStringLiteral(" (") + WeekLabel(day)
        + QStringLiteral(")</font></b></td>"));
    // The today page's icon links have never been closed; browsers cope.
    append(QStringLiteral("<td width=\"66\" valign=\"middle\"><b><font color=\"#FFFFFF\" size=\"1\" "
                          "face=\"Arial\"><a href=\"")
        + calendarPageName(m_password)
        + QStringLiteral("\"><img border=\"0\" alt=\"Switch to Calendar Day view\" src=\"calendar.gif\" "
                         "width=\"35\" height=\"35\" align=\"right\"></font></b></td>"));
    append(QStringLiteral("</tr>"));
    append(QStringLiteral("<tr>"));
    // The three cells before the first icon span both rows, so this row holds the second icon
    // alone.
    append(QStringLiteral("<td width=\"66\" valign=\"middle\"><font face=\"Arial\" size=\"1\"><a href=\"")
        + contactsPageName(m_password)
        + QStringLiteral("\"><img border=\"0\" alt=\"Switch to Contacts view\" src=\"contacts.gif\" width=\"35\" "
                         "height=\"35\" align=\"right\"></font></td>"));
    append(QStringLiteral("</tr>"));
    append(QStringLiteral("</table>"));
    append(QStringLiteral("</div>"));
}

void PageFrame::appendContactsHeader()
{
    append(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"701\" bgcolor=\"#000000\" "
                          "height=\"86\">"));
    append(QStringLiteral("<tr>"));
    append(QStringLiteral("<td width=\"1086\" rowspan=\"2\" height=\"86\"><b><font color=\"#FFFFFF\" face=\"Arial\" "
                          "size=\"1\"><img border=\"0\" src=\"webcontacts.gif\" width=\"144\" "
                          "height=\"84\"></font></b></td>"));
    appendIconColumn(
        { todayPageName(m_password), QStringLiteral("Switch to Calendar Today view"), QStringLiteral("today.gif") },
        { calendarPageName(m_password), QStringLiteral("Switch to Calendar Day view"),
            QStringLiteral("calendar.gif") });
}

// Expects an open table row whose earlier cells span two rows. It puts one icon in each row, then
// closes the table and the div from appendHead, so nothing more can be added to the header
// afterwards.
void PageFrame::appendIconColumn(const IconLink& upper, const IconLink& lower)
{
    const auto cell = [](const IconLink& link) -> QString {
        return QStringLiteral("<td width=\"202\" height=\"43\"><b><font color=\"#FFFFFF\" face=\"Arial\" size=\"1\">"
                              "<a href=\"")
            + link.target + QStringLiteral("\"><img border=\"0\" alt=\"") + link.alt + QStringLiteral("\" src=\"")
            + link.image + QStringLiteral("\" width=\"35\" height=\"35\" align=\"right\"></a></font></b></td>");
    };
    append(cell(upper));
    append(QStringLiteral("</tr>"));
    append(QStringLiteral("<tr>"));
    append(cell(lower));
    append(QStringLiteral("</tr>"));
    append(QStringLiteral("</table>"));
    append(QStringLiteral("</div>"));
}

void PageFrame::appendFooter()
{
    // The time is taken when the footer is made, so the pages of one run can carry different
    // times.
    append(QStringLiteral("<p align=\"left\"><b><font size=\"1\" face=\"Arial\" color=\"#000000\">Updated ")
        + dateTimeToString(now(), m_in.format) + QStringLiteral(" by Vellora for"));
    // kPageCreditText ends with the closing tags for the font, bold and paragraph opened above; a
    // change to its wording must keep them.
    append(QStringLiteral("Outlook ") + m_in.versionText + kPageCreditText);
    append(QStringLiteral("</body>"));
    append(QStringLiteral("</html>"));
}

// The two parts are joined without a separator, hence the rule that the staging folder ends in a
// slash. The buffer stays filled until the next beginPage, and an Error from the write passes to
// the caller.
void PageFrame::save(const QString& fileName)
{
    savePageBytes(m_in.stagingFolder + fileName, m_bytes);
}

void PageFrame::finish()
{
    showStatus(m_sink, StatusSink::ProgressPanel, QString());
}
