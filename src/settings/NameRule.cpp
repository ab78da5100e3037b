#include "settings/NameRule.h"

QString applyNameRule(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            kept += c;
    }
    return kept;
}
