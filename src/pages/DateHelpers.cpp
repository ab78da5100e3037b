/*
 * Steps times of day, compares times and labels weeks, each in a function that keeps no state.
 */
#include "pages/DateHelpers.h"

TDateTime AddTimeOfDay(quint16 hours, quint16 minutes, quint16 seconds, TDateTime value)
{
    const TDateTime date = dateOf(value);
    const TimeParts t = decodeTime(value); // milliseconds are dropped below
    // Carries run upwards from the seconds: 09:50:30 plus 15 minutes and 40 seconds gives 70
    // seconds, then 66 minutes, and so 10:06:10.
    int h = t.hour, m = t.minute;
    int s = t.second + seconds;
    if (s >= 60) {
        m += s / 60;
        s %= 60;
    }
    m += minutes;
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    h += hours;
    return date + encodeTime(h, m, s, 0);
}

bool SameFloatText(TDateTime a, TDateTime b)
{
    return QString::number(a, 'g', 15) == QString::number(b, 'g', 15);
}

QString WeekLabel(TDateTime value)
{
    // k by the weekday of 1 January, Sunday first: weeks start on Monday and
    // week 1 holds the year's first Thursday.
    static const int kOffset[7] = { 6, 7, 8, 9, 10, 4, 5 };
    const TDateTime d = dateOf(value);
    const int year = decodeDate(d).year;
    const TDateTime jan1 = encodeDate(year, 1, 1);
    // 1 January 2000 was a Saturday, so the offset is 5: 31 January gives (30 + 5) / 7 = 5, while
    // 1 January gives 0 and takes the label of 31 December 1999.
    const int w = (int(d - jan1) + kOffset[dayOfWeek(jan1) - 1]) / 7;
    if (w == 0)
        return WeekLabel(encodeDate(year - 1, 12, 31));
    // With 31 December before Thursday, that week's Thursday falls in the next year, and the week
    // with it.
    if (w == 53 && dayOfWeek(encodeDate(year, 12, 31)) < 5)
        return QString::number(year + 1).rightJustified(4, QLatin1Char('0')) + QStringLiteral("W01");
    return QString::number(year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('W')
        + QString::number(w).rightJustified(2, QLatin1Char('0'));
}
