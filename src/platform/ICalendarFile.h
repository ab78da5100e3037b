#pragma once

#include "platform/CalendarEntry.h"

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
        // Local date-time the occurrences of every series are worked out up to at
        // least, for a search of every occurrence; 0: as far as the series' own
        // window after its first start reaches.
        TDateTime occurrencesUntil = 0;
        // The warnings name private and confidential entries by their position
        // alone, without their subject.
        bool privateTextsHidden = false;
    };

    // A missing file is an empty calendar. Throws Error when the file cannot be
    // read or is not an iCalendar file at all; a broken entry is passed over with
    // a warning.
    static CalendarContents read(const QString& path, const Options& options);
    static CalendarContents parse(
        const QByteArray& text, const Options& options, const QString& name = QStringLiteral("calendar.ics"));
};
