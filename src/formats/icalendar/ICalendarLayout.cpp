#include "formats/icalendar/ICalendarLayout.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace icalendar {

PhysicalLine physicalLineAt(const char* at, const char* end)
{
    const char* feed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    const char* lineEnd = feed ? feed : end;
    qsizetype size = lineEnd - at;
    if (size > 0 && at[size - 1] == '\r')
        --size;
    return { at, size, feed ? feed + 1 : end };
}

bool holdsNul(const PhysicalLine& line)
{
    return line.size > 0 && std::memchr(line.text, '\0', size_t(line.size)) != nullptr;
}

bool isContinuation(const PhysicalLine& line)
{
    return line.size > 0 && (line.text[0] == ' ' || line.text[0] == '\t');
}

bool LineCutter::keep(const PhysicalLine& line, qsizetype* take, bool* cut)
{
    const bool continuation = isContinuation(line);
    if (!continuation) {
        m_logical = 0;
        m_cutting = false;
    }
    *cut = false;
    if (m_cutting)
        return false;
    *take = line.size;
    if (m_logical + *take > kMaxContentLine) {
        *take = std::max<qsizetype>(0, kMaxContentLine - m_logical);
        m_cutting = true;
        *cut = true;
    }
    m_logical += *take;
    return *take > 0 || !continuation;
}

namespace {

enum class BoundaryKind { None, Begin, End };

// The content line that begins with `line`, unfolded.
QByteArray unfolded(const PhysicalLine& line, const char* end)
{
    QByteArray text(line.text, line.size);
    for (const char* at = line.next; at < end;) {
        const PhysicalLine more = physicalLineAt(at, end);
        if (!isContinuation(more) || holdsNul(more))
            break;
        text.append(more.text + 1, more.size - 1);
        at = more.next;
    }
    return text;
}

// "BEGIN:NAME" or "END:NAME" (any letter case, folded or not), with the name
// trimmed and in upper case.
BoundaryKind boundaryOf(const PhysicalLine& line, const char* end, QByteArray* name)
{
    const QByteArrayView text(line.text, line.size);
    qsizetype nameLength = 0;
    while (nameLength < text.size() && text[nameLength] != ':' && text[nameLength] != ';')
        ++nameLength;
    const QByteArrayView property = text.first(nameLength);
    BoundaryKind kind = BoundaryKind::None;
    if (property.compare("BEGIN", Qt::CaseInsensitive) == 0)
        kind = BoundaryKind::Begin;
    else if (property.compare("END", Qt::CaseInsensitive) == 0)
        kind = BoundaryKind::End;
    if (kind == BoundaryKind::None)
        return kind;
    const QByteArray whole = unfolded(line, end);
    const qsizetype colon = whole.indexOf(':', nameLength);
    // libical passes over a BEGIN or END without a value.
    if (colon < 0)
        return BoundaryKind::None;
    *name = whole.sliced(colon + 1).trimmed().toUpper();
    return kind;
}

// Printable UTF-8 text of the form NAME[;PARAMS]:VALUE.
bool isContentLine(const PhysicalLine& line)
{
    const QByteArrayView text(line.text, line.size);
    qsizetype nameLength = 0;
    while (nameLength < text.size()
        && (std::isalnum(static_cast<unsigned char>(text[nameLength])) || text[nameLength] == '-'))
        ++nameLength;
    if (nameLength == 0 || nameLength == text.size() || (text[nameLength] != ':' && text[nameLength] != ';'))
        return false;
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    });
    return !control && text.isValidUtf8();
}

// A line libical reads no property from and passes over: one without a colon,
// or one whose name (other than an X- name, which may hold anything) is empty or
// holds other characters than letters, digits and '-'. Blank lines are none.
bool isUnreadableLine(const PhysicalLine& line, const char* end)
{
    QByteArrayView text(line.text, line.size);
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        return false;
    // The colon of a folded line may stand on a later physical line.
    QByteArray whole;
    if (!text.contains(':')) {
        whole = unfolded(line, end);
        text = whole;
    }
    if (!text.contains(':'))
        return true;
    qsizetype nameLength = 0;
    while (nameLength < text.size() && text[nameLength] != ':' && text[nameLength] != ';')
        ++nameLength;
    const QByteArrayView name = text.first(nameLength);
    if (name.startsWith("X-") || name.startsWith("x-"))
        return false;
    return name.isEmpty() || !std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

// Some Windows tools write their exports in UTF-16, with a byte-order mark or
// without: a calendar begins with ASCII text, so every other byte of its first
// characters is zero.
std::optional<QStringConverter::Encoding> utf16Encoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    const qsizetype pairs = std::min<qsizetype>(64, bytes.size() / 2);
    if (pairs < 4)
        return std::nullopt;
    qsizetype little = 0, big = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const char a = bytes[2 * i], b = bytes[2 * i + 1];
        little += a != 0 && b == 0;
        big += a == 0 && b != 0;
    }
    if (little * 10 >= pairs * 9)
        return QStringConverter::Utf16LE;
    if (big * 10 >= pairs * 9)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// Where the content line that begins with line ends: after its continuation lines.
const char* endWithContinuations(const PhysicalLine& line, const char* end)
{
    const char* next = line.next;
    while (next < end) {
        const PhysicalLine after = physicalLineAt(next, end);
        if (!isContinuation(after))
            break;
        next = after.next;
    }
    return next;
}

} // namespace

CalendarLayout layoutOf(const char* begin, const char* end)
{
    CalendarLayout layout;
    enum class Frame { Calendar, Zone, Event, Other };
    struct Open {
        Frame frame;
        int calendar;
        const char* from;
    };
    std::vector<Open> open;
    LineCutter cutter;
    int lineNumber = 0;
    for (const char* at = begin; at < end;) {
        const PhysicalLine line = physicalLineAt(at, end);
        at = line.next;
        ++lineNumber;
        if (holdsNul(line)) {
            if (++layout.damagedLineCount <= kDamagedLinesNamed)
                layout.damagedLines.append(QStringLiteral("line %1 passed over: it holds a NUL byte").arg(lineNumber));
            continue;
        }
        qsizetype take = 0;
        bool cut = false;
        cutter.keep(line, &take, &cut);
        if (cut)
            ++layout.cutLines;
        if (isContinuation(line))
            continue;
        // Only named: libical passes over it itself, and the layout follows libical.
        if (isUnreadableLine(line, end) && ++layout.unreadableLineCount <= kDamagedLinesNamed)
            layout.damagedLines.append(QStringLiteral("line %1 passed over: it is no content line").arg(lineNumber));
        if (layout.hasCalendarLine && !layout.hasCalendar)
            layout.hasCalendar = isContentLine(line);
        QByteArray name;
        const BoundaryKind kind = boundaryOf(line, end, &name);
        if (kind == BoundaryKind::Begin) {
            const Open* parent = open.empty() ? nullptr : &open.back();
            const bool underCalendar = parent && parent->frame == Frame::Calendar;
            if (name == "VCALENDAR" && (!parent || underCalendar)) {
                layout.calendars.emplace_back();
                open.push_back({ Frame::Calendar, int(layout.calendars.size()) - 1, line.text });
            } else if (name == "VEVENT" && (!parent || underCalendar)) {
                if (!parent && layout.calendars.empty())
                    layout.outsideEntriesUseNoZones = true;
                open.push_back({ Frame::Event, parent ? parent->calendar : -1, line.text });
            } else if (name == "VTIMEZONE" && underCalendar) {
                open.push_back({ Frame::Zone, parent->calendar, line.text });
            } else {
                open.push_back({ Frame::Other, -1, line.text });
            }
            if (name == "VCALENDAR")
                layout.hasCalendarLine = true;
        } else if (kind == BoundaryKind::End && !open.empty()) {
            // libical closes the innermost component whatever the END names.
            const Open closed = open.back();
            open.pop_back();
            const TextRange range { closed.from, endWithContinuations(line, end) };
            if (closed.frame == Frame::Event)
                layout.events.push_back({ range, closed.calendar });
            else if (closed.frame == Frame::Zone)
                layout.calendars[size_t(closed.calendar)].zones.push_back(range);
        }
    }
    // What is still open at the end is closed there, as the tail of a file cut short.
    for (const Open& o : open) {
        if (o.frame == Frame::Event)
            layout.events.push_back({ { o.from, end }, o.calendar });
        else if (o.frame == Frame::Zone)
            layout.calendars[size_t(o.calendar)].zones.push_back({ o.from, end });
    }
    return layout;
}

Utf8Text utf8TextOf(const QByteArray& input)
{
    if (input.startsWith("\xEF\xBB\xBF"))
        return { input, 3 };
    if (const auto encoding = utf16Encoding(input)) {
        const bool marked = input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF");
        QStringDecoder decode(*encoding);
        return { QString(decode(QByteArrayView(input).sliced(marked ? 2 : 0))).toUtf8(), 0 };
    }
    return { input, 0 };
}

bool isBlank(const char* begin, const char* end)
{
    return std::all_of(begin, end, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

} // namespace icalendar
