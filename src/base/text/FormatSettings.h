#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The regional date and time settings, in the date-format letters the pages use
// (see DateFormatter.h). "/" and ":" in a format stand for the two separators.
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QChar decimalSeparator = QLatin1Char('.');
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    // Sunday first, as the weekday numbers (1 Sunday ... 7 Saturday).
    QStringList shortDayNames = { QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
        QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat") };
    QStringList longDayNames = { QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday") };
    QStringList shortMonthNames
        = { QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
              QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
              QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec") };
    QStringList longMonthNames = { QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"),
        QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"),
        QStringLiteral("December") };
};

// Reads the settings of a Qt locale and translates its patterns into our letters.
FormatSettings formatSettingsFromLocale(const QLocale& locale);

// Translates one Qt date/time pattern into our letters; the first separator met
// between date (or time) fields is reported and replaced by "/" (or ":").
QString translateQtPattern(const QString& qtPattern, QChar* dateSeparator, QChar* timeSeparator);

// Inserts more of the first year letter until there are four; a format with four
// or more, or with none, is returned unchanged.
QString widenShortDateYear(const QString& format);

// The process's settings, in effect for every formatting call that names none.
// Start-up fills them from the system locale and widens the short date.
FormatSettings& processFormatSettings();
