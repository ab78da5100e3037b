/*
 * Builds the file names of the page set by adding a fixed ending or a date to one prefix, which
 * callers get from pageNamePrefix and pass to the other functions.
 */
#include "pages/PageNames.h"

#include "settings/NameRule.h"

QString pageNamePrefix(const QString& webPassword)
{
    return applyNameRule(webPassword);
}

QString calendarPageName(const QString& prefix)
{
    return prefix + QStringLiteral("_calendar.htm");
}

QString todayPageName(const QString& prefix)
{
    return prefix + QStringLiteral("_today.htm");
}

QString contactsPageName(const QString& prefix)
{
    return prefix + QStringLiteral("_contacts.htm");
}

QString dayPageName(const QString& prefix, TDateTime date)
{
    return prefix + QLatin1Char('_') + isoDateText(date) + QStringLiteral(".htm");
}

QString isoDateText(TDateTime date)
{
    const DateParts d = decodeDate(date);
    // Padding keeps the width fixed: 5 March 2024 gives 2024-03-05, so names sort by date.
    return QString::number(d.year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-')
        + QString::number(d.month).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-')
        + QString::number(d.day).rightJustified(2, QLatin1Char('0'));
}
