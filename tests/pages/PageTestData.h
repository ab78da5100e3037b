/*
 * Makes appointment records and page settings in memory, and lists and reads the files that the
 * page writers leave in a folder. Records and settings use the same fixed format, so results do
 * not depend on the machine's locale. initialInputs does not set the record lists; a test points
 * the inputs at its own lists, which must live until the pages are written.
 */
#pragma once

#include "base/text/DateFormatter.h"
#include "outlook/RecordLists.h"
#include "pages/PageInputs.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// Records and settings for the page tests, made the way the collection makes them.
namespace pagetest {

inline FormatSettings englishDashes()
{
    FormatSettings s;
    s.shortDateFormat = QStringLiteral("dd-mm-yyyy");
    s.longDateFormat = QStringLiteral("dddd d mmmm yyyy");
    s.shortTimeFormat = QStringLiteral("hh:nn");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.dateSeparator = QLatin1Char('-');
    s.timeSeparator = QLatin1Char(':');
    return s;
}

// The duration is in minutes, and the list takes over the finished record.
inline void addAppointment(TAppointmentList& list, int y, int mo, int d, int h, int mi, const QString& subject,
    int duration, bool allDay = false)
{
    const FormatSettings s = englishDashes();
    auto a = std::make_unique<TAppointment>();
    a->Start = encodeDateTime(y, mo, d, h, mi, 0);
    a->StartDateText = formatDateTime(QStringLiteral("yyyy-mm-dd"), a->Start, s);
    a->LongDateText = formatDateTime(QStringLiteral("dddd dd. mmmm yyyy"), a->Start, s);
    // Here mm follows hh and means minutes; in the date patterns above it means the month.
    a->StartTimeText = formatDateTime(QStringLiteral("hh:mm:ss"), a->Start, s);
    // Only the time is kept: 23:00 plus 120 minutes gives 01:00:00, with no sign of the next day.
    a->EndTimeText = formatDateTime(QStringLiteral("hh:mm:ss"), a->Start + duration * kOneMinute, s);
    // All parts have a fixed width with leading zeros, so sorting the text sorts by time:
    // "2000-12-21,09:00:00" comes before "2000-12-21,10:15:00".
    a->SortKey = a->StartDateText + QLatin1Char(',') + a->StartTimeText;
    a->Subject = subject;
    a->AllDayEvent = allDay;
    a->Duration = duration;
    a->Location = QStringLiteral("Room 1");
    list.Add(std::move(a));
}

// Inputs with the initial time settings, collected on Thursday 21 December 2000 at 08:00.
inline PageInputs initialInputs(const QString& stagingFolder)
{
    PageInputs in;
    in.stagingFolder = stagingFolder;
    in.webPassword = QStringLiteral("team");
    in.fromTime = encodeTime(9, 30, 0, 0);
    in.toTime = encodeTime(17, 0, 0, 0);
    in.timeInterval = 30;
    in.rangeStart = encodeDateTime(2000, 12, 21, 8, 0, 0);
    // One day later, which gives a single day page; tests add more days to rangeStart for more
    // pages.
    in.rangeEnd = in.rangeStart + 1;
    in.versionText = QStringLiteral("1.0.6 Build 2");
    in.mailDisplayName = QStringLiteral("Jane Doe");
    in.format = englishDashes();
    return in;
}

// The files of a folder, by name.
inline QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A file that cannot be opened gives a marker text, so it does not pass for an empty one.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace pagetest
