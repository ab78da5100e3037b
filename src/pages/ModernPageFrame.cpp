#include "pages/ModernPageFrame.h"

#include "base/text/DateFormatter.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"

#include <QRegularExpression>

namespace {

const char* const kCreditText = ", published with the free tool of "
                                "<a href=\"https://www.brambleton.example/\">Brambleton</a>";

struct NavItem {
    ModernPageFrame::Kind kind;
    const char* text;
};

} // namespace

QString timeFormatWithoutSeconds(const QString& shortTimeFormat)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]?[sS]+"));
    QString f = shortTimeFormat;
    f.remove(seconds);
    return f.trimmed().isEmpty() ? QStringLiteral("hh:nn") : f;
}

ModernPageFrame::ModernPageFrame(const PageInputs& inputs, StatusSink& sink)
    : m_in(inputs)
    , m_sink(sink)
    , m_password(pageNamePrefix(inputs.webPassword))
    , m_displayName(inputs.mailDisplayName.toHtmlEscaped())
    , m_timeFormat(timeFormatWithoutSeconds(inputs.format.shortTimeFormat))
{
}

QString ModernPageFrame::format(const QString& pattern, TDateTime value) const
{
    return formatDateTime(pattern, value, m_in.format);
}

QString ModernPageFrame::time(TDateTime value) const
{
    // A year of pages shows the same few hundred times of day thousands of times.
    const TimeParts t = decodeTime(value);
    const int key = (t.hour * 60 + t.minute) * 60 + t.second;
    auto found = m_times.constFind(key);
    if (found == m_times.constEnd())
        found = m_times.insert(key, formatDateTime(m_timeFormat, value, m_in.format));
    return *found;
}

QString ModernPageFrame::wallTime(TDateTime value) const
{
    const TimeParts t = decodeTime(value);
    return isoDateText(value) + QLatin1Char('T') + QString::number(t.hour).rightJustified(2, QLatin1Char('0'))
        + QLatin1Char(':') + QString::number(t.minute).rightJustified(2, QLatin1Char('0'));
}

QString ModernPageFrame::dayText(TDateTime date) const
{
    return formatDateTime(QStringLiteral("dddd ddddd"), date, m_in.format);
}

void ModernPageFrame::beginPage(const QString& statusText)
{
    showStatus(m_sink, StatusSink::ProgressPanel, statusText);
    processMessages();
    m_bytes.resize(0);
}

void ModernPageFrame::append(const QString& line)
{
    // Most of a line is ASCII, written as it stands; the rest as UTF-8.
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + line.size() + 1);
    char* out = m_bytes.data() + start;
    const QChar* p = line.constData();
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (; i < n && p[i].unicode() < 0x80; ++i)
        out[i] = char(p[i].unicode());
    if (i == n) {
        out[n] = '\n';
        return;
    }
    m_bytes.resize(start + i);
    m_bytes.append(QStringView(line).mid(i).toUtf8());
    m_bytes.append('\n');
}

void ModernPageFrame::appendHead(Kind kind, const QString& title, const QString& ownName)
{
    append(QStringLiteral("<!DOCTYPE html>"));
    // The zone lets the optional script show the times on the reader's clock too.
    const QString zone = m_in.timeZone.isEmpty()
        ? QString()
        : QStringLiteral(" data-zone=\"") + m_in.timeZone.toHtmlEscaped() + QStringLiteral("\"");
    const QString clock = m_timeFormat.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
            || m_timeFormat.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
            || m_timeFormat.contains(QLatin1String("ampm"), Qt::CaseInsensitive)
        ? QStringLiteral(" data-clock=\"12\"")
        : QString();
    append(QStringLiteral("<html lang=\"") + m_in.language.toHtmlEscaped() + QStringLiteral("\"") + zone + clock
        + QStringLiteral(">"));
    append(QStringLiteral("<head>"));
    append(QStringLiteral("<meta charset=\"utf-8\">"));
    append(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    append(QStringLiteral("<meta name=\"color-scheme\" content=\"light dark\">"));
    append(QStringLiteral("<meta name=\"generator\" content=\"Vellora for Outlook ") + m_in.versionText.toHtmlEscaped()
        + QStringLiteral("\">"));
    append(QStringLiteral("<title>") + title + QStringLiteral("</title>"));
    append(QStringLiteral("<link rel=\"stylesheet\" href=\"") + QLatin1String(kModernStylesheetName)
        + QStringLiteral("\">"));
    if (kind != Kind::Contacts)
        append(
            QStringLiteral("<script src=\"") + QLatin1String(kModernScriptName) + QStringLiteral("\" defer></script>"));
    append(QStringLiteral("</head>"));
    append(QStringLiteral("<body>"));
    append(QStringLiteral("<header>"));
    append(QStringLiteral("<p class=\"site\">Vellora (") + m_displayName + QStringLiteral(")</p>"));
    append(QStringLiteral("<nav aria-label=\"Pages\">"));
    append(QStringLiteral("<ul>"));
    static const NavItem kItems[]
        = { { Kind::Today, "Today" }, { Kind::Day, "Calendar" }, { Kind::Contacts, "Contacts" } };
    for (const NavItem& item : kItems) {
        const QString target = item.kind == Kind::Today ? todayPageName(m_password)
            : item.kind == Kind::Day                    ? calendarPageName(m_password)
                                                        : contactsPageName(m_password);
        // The link to the page itself says so; a later day page is not the calendar's first.
        const QString current
            = item.kind == kind && target == ownName ? QStringLiteral(" aria-current=\"page\"") : QString();
        append(QStringLiteral("<li><a href=\"") + target + QStringLiteral("\"") + current + QStringLiteral(">")
            + QLatin1String(item.text) + QStringLiteral("</a></li>"));
    }
    append(QStringLiteral("</ul>"));
    append(QStringLiteral("</nav>"));
    append(QStringLiteral("</header>"));
    append(QStringLiteral("<main>"));
}

void ModernPageFrame::appendFooter(bool withZone)
{
    append(QStringLiteral("</main>"));
    append(QStringLiteral("<footer>"));
    if (withZone && !m_in.timeZone.isEmpty())
        append(
            QStringLiteral("<p>Times are in the time zone ") + m_in.timeZone.toHtmlEscaped() + QStringLiteral(".</p>"));
    append(QStringLiteral("<p>Updated ") + dateTimeToString(now(), m_in.format)
        + QStringLiteral(" by Vellora for Outlook ") + m_in.versionText.toHtmlEscaped() + QLatin1String(kCreditText)
        + QStringLiteral("</p>"));
    append(QStringLiteral("</footer>"));
    append(QStringLiteral("</body>"));
    append(QStringLiteral("</html>"));
}

void ModernPageFrame::save(const QString& fileName)
{
    savePageBytes(m_in.stagingFolder + fileName, m_bytes);
}

void ModernPageFrame::finish()
{
    showStatus(m_sink, StatusSink::ProgressPanel, QString());
}
