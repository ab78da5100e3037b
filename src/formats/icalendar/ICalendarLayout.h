#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// What is read of an iCalendar text before libical sees it: its encoding, its
// physical lines, and where its calendars, zones and entries stand, found from
// the BEGIN and END lines alone. The entries are then handed to libical one at
// a time (ICalendarFile).
namespace icalendar {

// One physical line: its text without the line end, and where the next begins.
struct PhysicalLine {
    const char* text;
    qsizetype size;
    const char* next;
};

PhysicalLine physicalLineAt(const char* at, const char* end);
bool holdsNul(const PhysicalLine& line);
// A line that continues the content line before it (RFC 5545 folding).
bool isContinuation(const PhysicalLine& line);

// libical's parser slows down with the square of a content line's length (8 MB
// take seconds, 50 MB minutes), so a longer line is cut. No property read here comes
// near the limit; long ones are attachments and descriptions.
constexpr qsizetype kMaxContentLine = 64 * 1024;

// Cuts content lines at kMaxContentLine, one physical line after the other.
class LineCutter {
public:
    // The part of the line to keep; false when nothing of it is kept.
    bool keep(const PhysicalLine& line, qsizetype* take, bool* cut);

private:
    qsizetype m_logical = 0; // length of the content line so far
    bool m_cutting = false;
};

struct TextRange {
    const char* from;
    const char* to;
};

// Where the calendars, their zones and their entries stand in the text, found
// from the BEGIN and END lines alone, nested as libical nests them.
struct CalendarLayout {
    struct Calendar {
        std::vector<TextRange> zones;
    };
    struct Event {
        TextRange text;
        int calendar; // -1: an entry outside any calendar
    };
    std::vector<Calendar> calendars;
    std::vector<Event> events; // in file order
    // An entry outside any calendar uses the zones of the first calendar, unless it
    // comes before every calendar: then it and every other such entry use none.
    bool outsideEntriesUseNoZones = false;
    bool hasCalendarLine = false; // a BEGIN:VCALENDAR line
    // A calendar line followed by a readable line: a header over nothing but
    // binary is no calendar.
    bool hasCalendar = false;
    int cutLines = 0;
    QStringList damagedLines; // the first of each kind, in file order
    int damagedLineCount = 0; // lines with a NUL byte
    int unreadableLineCount = 0; // lines libical reads no property from
};

// How many lines of each kind of damage the warnings name one by one.
constexpr int kDamagedLinesNamed = 20;

// Nested as libical nests them, with the damaged and cut lines counted.
CalendarLayout layoutOf(const char* begin, const char* end);

// The text as UTF-8, without a byte-order mark; a copy only when it had to be decoded.
struct Utf8Text {
    QByteArray bytes;
    qsizetype offset = 0;
    const char* begin() const { return bytes.constData() + offset; }
    const char* end() const { return bytes.constData() + bytes.size(); }
};

// UTF-16 (with or without a byte-order mark) decoded; UTF-8 as it is.
Utf8Text utf8TextOf(const QByteArray& input);
bool isBlank(const char* begin, const char* end);

} // namespace icalendar
