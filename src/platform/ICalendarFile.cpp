/*
 * Turns iCalendar text into calendar entries whose times are numbers on the local clock. The bytes
 * are brought to UTF-8 and long lines cut, then libical builds a component tree, and collectEvents
 * lists its events with the zone table each one uses. One pass makes a Series from each event
 * without RECURRENCE-ID; a second applies the overrides to the sorted occurrence lists of the
 * series with the same UID. The tree and the zone tables must outlive both passes, since the event
 * list only points into them. An Error raised for one entry becomes a warning, while text that is
 * no calendar fails the whole call.
 */
#include "platform/ICalendarFile.h"

#include "platform/Error.h"
#include "platform/FileContents.h"
#include "platform/ICalendarRecurrence.h"
#include "platform/ICalendarZones.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

namespace {

// Freeing a component frees its children and properties too, so no pointer taken from the tree may
// be used once the root is gone.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// Borrowed pointers: the event belongs to the component tree, the zones to the list that
// collectEvents fills.
struct EventRef {
    icalcomponent* event;
    ICalendarZones* zones;
    int ordinal; // 1-based position among the file's VEVENTs, for the warnings
};

// Reads the first property of that kind only. A missing property and an empty text both give an
// empty string, so callers need only test isEmpty.
QString textOf(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    if (!p)
        return {};
    // A TEXT value comes unescaped from icalvalue_get_text; the *_as_*string
    // results are escaped and live in libical's ring buffer: copy at once.
    icalvalue* value = icalproperty_get_value(p);
    const char* text = value && icalvalue_isa(value) == ICAL_TEXT_VALUE ? icalvalue_get_text(value)
                                                                        : icalproperty_get_value_as_string(p);
    return text ? QString::fromUtf8(text) : QString();
}

QString describe(const EventRef& ref)
{
    const QString summary = textOf(ref.event, ICAL_SUMMARY_PROPERTY);
    QString where = QStringLiteral("entry %1").arg(ref.ordinal);
    // A long subject is cut to 60 characters to keep the warning to a short line.
    if (!summary.isEmpty())
        where += QStringLiteral(" \"%1\"").arg(summary.left(60));
    return where;
}

// A property of another kind gives the null time, which placeTime turns into an Error.
icaltimetype timeOf(icalproperty* p)
{
    switch (icalproperty_isa(p)) {
    case ICAL_DTSTART_PROPERTY:
        return icalproperty_get_dtstart(p);
    case ICAL_DTEND_PROPERTY:
        return icalproperty_get_dtend(p);
    case ICAL_RECURRENCEID_PROPERTY:
        return icalproperty_get_recurrenceid(p);
    default:
        return icaltime_null_time();
    }
}

// A property's time, moved and placed on the local clock. A time without TZID
// next to a zoned series start stands in that zone.
struct PlacedTime {
    icaltimetype value;
    ICalendarZone zone;
    qint64 second = 0;
};

PlacedTime placeTime(icalproperty* p, ICalendarZones& zones, int dayShift, const ICalendarZone* fallback = nullptr)
{
    PlacedTime placed;
    placed.value = timeOf(p);
    if (icaltime_is_null_time(placed.value))
        throw Error(
            QStringLiteral("%1 has no readable date").arg(QString::fromUtf8(icalproperty_get_property_name(p))));
    // The shift comes before the zone steps, so the conversion to local time works on the moved
    // date and not on the date as written.
    placed.value = shiftedByDays(placed.value, dayShift);
    placed.zone = zones.zoneOf(p, placed.value);
    // The fallback is only for a floating time: a DATE, a UTC time and a time with its own TZID
    // keep the zone found for them. A DTEND of 10:00 without TZID beside a zoned DTSTART is thus
    // 10:00 in the start's zone.
    if (fallback && !placed.value.is_date && !icaltime_is_utc(placed.value)
        && !icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
        placed.zone = *fallback;
    placed.second = localSecondNumber(placed.value, placed.zone);
    return placed;
}

// Case and surrounding blanks do not matter; a missing CLASS or any other value gives 0.
qint32 sensitivityOf(icalcomponent* event)
{
    const QString cls = textOf(event, ICAL_CLASS_PROPERTY).trimmed();
    if (cls.compare(QLatin1String("PRIVATE"), Qt::CaseInsensitive) == 0)
        return 2;
    if (cls.compare(QLatin1String("CONFIDENTIAL"), Qt::CaseInsensitive) == 0)
        return 3;
    return 0;
}

TDateTime valueOfSecond(qint64 second)
{
    // Dividing as double keeps the time of day as the fraction: 129600 seconds are 1.5, noon of
    // day 1.
    return double(second) / kSecondsPerDay;
}

// The zone is kept beside the entry because the overrides, read later, need it for their floating
// times.
struct Series {
    CalendarEntry entry;
    ICalendarZone zone;
};

Series entryOf(const EventRef& ref, int dayShift, QStringList* warnings)
{
    icalcomponent* event = ref.event;
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart)
        throw Error(QStringLiteral("no DTSTART"));
    const PlacedTime start = placeTime(dtstart, *ref.zones, dayShift);

    // The end comes from DTEND, else DURATION, else one day for a DATE start, else the start
    // itself. A DTEND that cannot be placed raises Error and loses the entry, whereas a bad
    // DURATION only leaves a length of zero.
    qint64 endSecond = start.second;
    if (icalproperty* dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        endSecond = placeTime(dtend, *ref.zones, dayShift, &start.zone).second;
    } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype d = icalproperty_get_duration(duration);
        // A DURATION of PT1H30M adds 5400 seconds to the start.
        if (!icaldurationtype_is_bad_duration(d))
            endSecond = start.second + icaldurationtype_as_int(d);
    } else if (start.value.is_date) {
        endSecond = start.second + 86400;
    }
    // An end before the start is a broken end, not a negative duration.
    endSecond = std::max(endSecond, start.second);

    Series series;
    CalendarEntry& e = series.entry;
    series.zone = start.zone;
    e.subject = textOf(event, ICAL_SUMMARY_PROPERTY);
    e.location = textOf(event, ICAL_LOCATION_PROPERTY);
    e.start = valueOfSecond(start.second);
    e.end = valueOfSecond(endSecond);
    e.allDay = start.value.is_date;
    e.sensitivity = sensitivityOf(event);
    // A series may have RDATE and no RRULE; either one is enough to need an occurrence list.
    e.recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
    if (e.recurring) {
        QStringList notes;
        // start.value is already moved, so dayShift is passed along for the dates expand reads
        // itself, such as RDATE, EXDATE and UNTIL. The notes are gathered apart so that each can
        // be given the name of its entry.
        e.occurrences = ICalendarRecurrence::expand(event, start.value, start.zone, *ref.zones, dayShift, &notes);
        for (const QString& note : std::as_const(notes))
            warnings->append(describe(ref) + QStringLiteral(": ") + note);
    }
    return series;
}

// The earliest start's day as written; the sample is moved so that it becomes today.
int dayShiftFor(const std::vector<EventRef>& events, const ICalendarFile::Options& options)
{
    if (!options.moveToToday)
        return 0;
    qint64 earliest = 0;
    bool found = false;
    for (const EventRef& ref : events) {
        icalproperty* p = icalcomponent_get_first_property(ref.event, ICAL_DTSTART_PROPERTY);
        if (!p)
            continue;
        try {
            // The day is taken from the clock as written, without zone conversion. Starts that
            // raise Error are left out here; entryOf reports them later.
            const qint64 day = wallSecondNumber(icalproperty_get_dtstart(p)) / 86400;
            if (!found || day < earliest)
                earliest = day;
            found = true;
        } catch (const Error&) {
        }
    }
    if (!found)
        return 0;
    // With the earliest start on day 45000 and today on day 45010 the shift is 10, and it is the
    // same for all entries, so their distances in days stay as they were.
    return int(qint64(dateOf(options.today)) - earliest);
}

// Walks calendars and root containers only, and numbers the events in the order met. Each calendar
// gets its own zone table, so equal TZIDs in two calendars of one file do not mix.
void collectEvents(icalcomponent* component, std::vector<EventRef>& events,
    std::vector<std::unique_ptr<ICalendarZones>>& zones, QStringList* warnings)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    if (kind == ICAL_VEVENT_COMPONENT) {
        // A VEVENT straight under the root has no VTIMEZONE of its own.
        if (zones.empty())
            zones.push_back(std::make_unique<ICalendarZones>(nullptr, warnings));
        // The table is held by unique_ptr, so this raw pointer stays good when the vector of
        // tables grows.
        events.push_back({ component, zones.front().get(), int(events.size()) + 1 });
        return;
    }
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT)
        return;
    ICalendarZones* own = nullptr;
    if (kind == ICAL_VCALENDAR_COMPONENT) {
        zones.push_back(std::make_unique<ICalendarZones>(component, warnings));
        own = zones.back().get();
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        // An event inside a calendar takes that calendar's table at once. A nested calendar
        // recurses to get a table of its own, and an event directly under the root recurses into
        // the VEVENT branch above.
        if (own && icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT)
            events.push_back({ c, own, int(events.size()) + 1 });
        else if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT)
            collectEvents(c, events, zones, warnings);
        else if (!own && icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT)
            collectEvents(c, events, zones, warnings);
    }
}

// The list must be ascending without repeats, and stays so: 200 goes between 100 and 300, while a
// second 300 changes nothing.
void insertSorted(std::vector<qint64>& starts, qint64 s)
{
    const auto at = std::lower_bound(starts.begin(), starts.end(), s);
    if (at == starts.end() || *at != s)
        starts.insert(at, s);
}

// Needs the same ascending order for its binary search; a start that is not in the list is
// ignored.
void eraseSorted(std::vector<qint64>& starts, qint64 s)
{
    const auto at = std::lower_bound(starts.begin(), starts.end(), s);
    if (at != starts.end() && *at == s)
        starts.erase(at);
}

// A read position in text owned by the caller, which must stay unchanged while the parser runs.
struct LineSource {
    const char* next;
    const char* end;
};

// One line (with its line feed) per call, as libical's own string reader gives them.
char* nextLine(char* out, size_t size, void* data)
{
    auto* src = static_cast<LineSource*>(data);
    // A null return tells the parser that the input is over. A buffer below two bytes could not
    // hold a character and the terminator.
    if (src->next >= src->end || size < 2)
        return nullptr;
    size_t n = 0;
    // One byte is kept back for the terminator. A line longer than the buffer comes in pieces, as
    // the next call goes on where this one stopped.
    while (src->next < src->end && n + 1 < size) {
        const char c = *src->next++;
        out[n++] = c;
        if (c == '\n')
            break;
    }
    out[n] = '\0';
    return out;
}

// Parses like icalparser_parse_string, but keeps the entries of a file cut short:
// the components still open at the end are closed, not thrown away.
icalcomponent* parseKeepingTheTail(const QByteArray& text)
{
    icalparser* parser = icalparser_new();
    LineSource source { text.constData(), text.constData() + text.size() };
    icalparser_set_gen_data(parser, &source);
    icalcomponent* root = icalparser_parse(parser, nextLine);
    // The parser keeps owning what icalparser_clean returns and frees it with itself.
    icalcomponent* cleaned = icalparser_clean(parser);
    // The clone must be made before the parser is freed, because the cleaned component goes with
    // it.
    icalcomponent* tail = cleaned ? icalcomponent_new_clone(cleaned) : nullptr;
    icalparser_free(parser);
    if (!tail)
        return root;
    if (!root)
        return tail;
    // Both parts have to hang under one root for the caller to own and free a single tree. A lone
    // calendar is therefore wrapped first; adding a component hands its ownership to the parent.
    if (icalcomponent_isa(root) != ICAL_XROOT_COMPONENT) {
        icalcomponent* xroot = icalcomponent_new(ICAL_XROOT_COMPONENT);
        icalcomponent_add_component(xroot, root);
        root = xroot;
    }
    icalcomponent_add_component(root, tail);
    return root;
}

// libical's parser slows down with the square of a content line's length (8 MB
// take seconds, 50 MB minutes), so a longer line is cut. No property read here comes
// near the limit; long ones are attachments and descriptions.
constexpr qsizetype kMaxContentLine = 64 * 1024;

// Works on content lines, meaning a line and the folded lines after it that begin with a blank or
// tab. Line ends come out as a bare line feed, and cutLines goes up once for each content line
// cut.
QByteArray withLongLinesCut(const QByteArray& text, int* cutLines)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    qsizetype logical = 0; // length of the content line so far
    bool cutting = false;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = n;
        qsizetype len = end - pos;
        if (len > 0 && text[pos + len - 1] == '\r')
            --len;
        const bool continuation = len > 0 && (text[pos] == ' ' || text[pos] == '\t');
        if (!continuation) {
            logical = 0;
            cutting = false;
        }
        if (!cutting) {
            qsizetype take = len;
            // With 60000 bytes already taken, a folded line of 10000 would pass 65536, so 5536
            // bytes are kept and the following folded lines are dropped until a new content line
            // starts.
            if (logical + take > kMaxContentLine) {
                take = std::max<qsizetype>(0, kMaxContentLine - logical);
                cutting = true;
                ++*cutLines;
            }
            // A folded line with nothing left to keep is left out altogether, but an empty line
            // that is no continuation is still written.
            if (take > 0 || !continuation) {
                out.append(text.constData() + pos, take);
                out.append('\n');
            }
            logical += take;
        }
        pos = end + 1;
    }
    return out;
}

// Some Windows tools write their exports in UTF-16 with a byte-order mark.
QByteArray utf16ToUtf8(const QByteArray& bytes)
{
    // The caller has checked that one of the two marks is there, so what is not little-endian is
    // big-endian. The two bytes of the mark are skipped.
    QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(decode(bytes.mid(2))).toUtf8();
}

} // namespace

CalendarContents ICalendarFile::read(const QString& path, const Options& options)
{
    const std::optional<QByteArray> text = readFileIfPresent(path);
    // No file and an empty file both end as empty contents; the path is passed on only to name the
    // file in errors.
    if (!text)
        return {};
    return parse(*text, options, path);
}

CalendarContents ICalendarFile::parse(const QByteArray& input, const Options& options, const QString& name)
{
    CalendarContents contents;
    QByteArray text = input;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    else if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        text = utf16ToUtf8(text);
    // Blank text has to be caught before the signature test below, which would reject it. UTF-16
    // has to be converted before that test too, since its ASCII characters contain NUL bytes.
    if (text.trimmed().isEmpty())
        return contents;
    // libical reads up to the first NUL byte; a calendar holds none.
    if (text.contains('\0') || !text.toUpper().contains("BEGIN:VCALENDAR"))
        throw Error(QStringLiteral("%1 is not an iCalendar file").arg(name));

    int cutLines = 0;
    text = withLongLinesCut(text, &cutLines);
    if (cutLines > 0)
        contents.warnings.append(
            QStringLiteral("%1 content lines longer than %2 bytes were cut").arg(cutLines).arg(kMaxContentLine));

    // libical's default is to abort the process on some errors.
    icalerror_set_errors_are_fatal(0);
    ComponentPtr root(parseKeepingTheTail(text));
    icalerror_clear_errno();
    if (!root)
        throw Error(QStringLiteral("%1 is not an iCalendar file").arg(name));

    std::vector<EventRef> events;
    // Declared after root, so the tables are destroyed before the tree they were made from.
    std::vector<std::unique_ptr<ICalendarZones>> zones;
    collectEvents(root.get(), events, zones, &contents.warnings);
    const int dayShift = dayShiftFor(events, options);

    std::vector<Series> series;
    QHash<QString, std::vector<size_t>> seriesByUid;
    // An override can stand before its series in the file, so overrides wait until all series are
    // known. The pointers hold because events no longer grows.
    std::vector<const EventRef*> overrides;
    for (const EventRef& ref : events) {
        if (icalcomponent_get_first_property(ref.event, ICAL_RECURRENCEID_PROPERTY)) {
            overrides.push_back(&ref);
            continue;
        }
        try {
            Series entry = entryOf(ref, dayShift, &contents.warnings);
            // A cancelled single entry is not on, as a cancelled occurrence is not.
            if (!entry.entry.recurring && icalcomponent_get_status(ref.event) == ICAL_STATUS_CANCELLED)
                continue;
            series.push_back(std::move(entry));
            const QString uid = textOf(ref.event, ICAL_UID_PROPERTY);
            // Indexes are stored, not pointers, since series still grows and may move its
            // elements. Several series can share a UID.
            if (!uid.isEmpty())
                seriesByUid[uid].push_back(series.size() - 1);
        } catch (const Error& e) {
            contents.warnings.append(describe(ref) + QStringLiteral(" passed over: ") + e.message());
        }
    }

    // Each override takes its occurrence away from the original start and, unless
    // it cancels it, puts it at its own start.
    for (const EventRef* ref : overrides) {
        // An override without UID ends here too, as no series is filed under an empty one. So does
        // an override whose series was itself passed over.
        const auto found = seriesByUid.constFind(textOf(ref->event, ICAL_UID_PROPERTY));
        if (found == seriesByUid.constEnd()) {
            contents.warnings.append(
                describe(*ref) + QStringLiteral(" passed over: it changes a series that is not there"));
            continue;
        }
        for (size_t index : *found) {
            Series& s = series[index];
            // A single entry has no occurrence list to change.
            if (!s.entry.recurring)
                continue;
            try {
                icalproperty* rid = icalcomponent_get_first_property(ref->event, ICAL_RECURRENCEID_PROPERTY);
                // The original start is placed in the series' zone when it names none, so that it
                // gives the same second number as the occurrence it has to match.
                const qint64 original = placeTime(rid, *ref->zones, dayShift, &s.zone).second;
                qint64 moved = original;
                // Without a DTSTART the occurrence stays where it was. Both times are worked out
                // before the list is touched, so an Error leaves the list unchanged.
                if (icalproperty* dtstart = icalcomponent_get_first_property(ref->event, ICAL_DTSTART_PROPERTY))
                    moved = placeTime(dtstart, *ref->zones, dayShift, &s.zone).second;
                const bool cancelled = icalcomponent_get_status(ref->event) == ICAL_STATUS_CANCELLED;
                // Taking away must come before putting in: when an override keeps its start, the
                // insert would find it present and the erase would then remove the occurrence.
                eraseSorted(s.entry.occurrences, original);
                if (!cancelled)
                    insertSorted(s.entry.occurrences, moved);
            } catch (const Error& e) {
                contents.warnings.append(describe(*ref) + QStringLiteral(" passed over: ") + e.message());
            }
        }
    }

    // The entries are moved out of series, so this has to follow the last override.
    contents.entries.reserve(series.size());
    for (Series& s : series)
        contents.entries.push_back(std::move(s.entry));
    return contents;
}
