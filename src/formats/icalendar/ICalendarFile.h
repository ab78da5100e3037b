#pragma once

#include "formats/icalendar/CalendarEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// What one calendar file holds, as the automation interface serves it.
struct CalendarContents {
    std::vector<CalendarEntry> entries; // in file order
    QStringList warnings; // entries and values passed over, one line each
};

// Reads an iCalendar file (RFC 5545) with libical: every VEVENT without
// RECURRENCE-ID is an entry; one with it moves or changes one occurrence of the
// series of the same UID.
class ICalendarFile {
public:
    struct Options {
        // Moves every date by the whole days from the earliest start's day to
        // `today`: for the bundled sample only.
        bool moveToToday = false;
        TDateTime today = 0;
        // The warnings name private and confidential entries by their position
        // alone, without their subject.
        bool privateTextsHidden = false;
    };

    // A missing file is an empty calendar. Throws Error when the file cannot be
    // read or holds no calendar at all; a broken entry, and a line with a NUL byte,
    // are passed over with a warning. UTF-16 is read with or without a byte-order
    // mark.
    static CalendarContents read(const QString& path, const Options& options);
    static CalendarContents parse(
        const QByteArray& text, const Options& options, const QString& name = QStringLiteral("calendar.ics"));
};
