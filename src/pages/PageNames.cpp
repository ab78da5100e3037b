#include "pages/PageNames.h"

#include "settings/NameRule.h"

QString calendarPageName(const QString& webPassword)
{
    return applyNameRule(webPassword) + QStringLiteral("_calendar.htm");
}

QString todayPageName(const QString& webPassword)
{
    return applyNameRule(webPassword) + QStringLiteral("_today.htm");
}

QString contactsPageName(const QString& webPassword)
{
    return applyNameRule(webPassword) + QStringLiteral("_contacts.htm");
}

QString dayPageName(const QString& webPassword, TDateTime date)
{
    return applyNameRule(webPassword) + QLatin1Char('_') + isoDateText(date) + QStringLiteral(".htm");
}

QString isoDateText(TDateTime date)
{
    const DateParts d = decodeDate(date);
    return QString::number(d.year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-')
        + QString::number(d.month).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-')
        + QString::number(d.day).rightJustified(2, QLatin1Char('0'));
}
