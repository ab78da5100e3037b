#include "formats/icalendar/ICalendarFile.h"

#include "base/Error.h"
#include "base/fs/FileContents.h"
#include "formats/icalendar/ICalendarChange.h"
#include "formats/icalendar/ICalendarLayout.h"
#include "formats/icalendar/ICalendarRecurrence.h"
#include "formats/icalendar/ICalendarZones.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

using namespace icalendar;

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

struct EventRef {
    icalcomponent* event;
    ICalendarZones* zones;
    int ordinal; // 1-based position among the file's VEVENTs, for the warnings
    bool summaryHidden = false; // the warnings name it by its position only
};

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
    const QString summary = ref.summaryHidden ? QString() : textOf(ref.event, ICAL_SUMMARY_PROPERTY);
    QString where = QStringLiteral("entry %1").arg(ref.ordinal);
    if (!summary.isEmpty())
        where += QStringLiteral(" \"%1\"").arg(summary.left(60));
    return where;
}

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

// A property's time as written (moved), its zone, and where it stands on the local clock.
struct PlacedTime {
    icaltimetype value;
    ICalendarZone zone;
    qint64 second = 0;
};

// A property's time, moved and placed on the local clock. A time without TZID
// next to a zoned series start stands in that zone.
PlacedTime placeTime(icalproperty* p, ICalendarZones& zones, int dayShift, const ICalendarZone* fallback = nullptr)
{
    PlacedTime placed;
    placed.value = timeOf(p);
    if (icaltime_is_null_time(placed.value))
        throw Error(
            QStringLiteral("%1 has no readable date").arg(QString::fromUtf8(icalproperty_get_property_name(p))));
    placed.value = shiftedByDays(placed.value, dayShift);
    placed.zone = zones.zoneOf(p, placed.value);
    if (fallback && !placed.value.is_date && !icaltime_is_utc(placed.value)
        && !icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
        placed.zone = *fallback;
    placed.second = localSecondNumber(placed.value, placed.zone);
    return placed;
}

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
    return double(second) / kSecondsPerDay;
}

// A calendar of the file as far as its entries need it: the VCALENDAR with its
// own VTIMEZONEs and nothing else. Entries are parsed one at a time under it, so
// that libical finds their zones as it would in the whole file.
struct ZoneCalendar {
    ComponentPtr calendar;
    std::unique_ptr<ICalendarZones> zones;
};

struct Series {
    CalendarEntry entry;
    ICalendarZone zone;
    std::shared_ptr<ICalendarRecurrence> recurrence;
};

Series entryOf(const EventRef& ref, int dayShift, const std::shared_ptr<const void>& zoneKeeper, QStringList* warnings)
{
    icalcomponent* event = ref.event;
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart)
        throw Error(QStringLiteral("no DTSTART"));
    const PlacedTime start = placeTime(dtstart, *ref.zones, dayShift);

    qint64 endSecond = start.second;
    if (icalproperty* dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        endSecond = placeTime(dtend, *ref.zones, dayShift, &start.zone).second;
    } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype d = icalproperty_get_duration(duration);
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
    e.recurring = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
    if (e.recurring) {
        QStringList notes;
        series.recurrence = std::make_shared<ICalendarRecurrence>(
            event, start.value, start.zone, *ref.zones, dayShift, zoneKeeper, &notes);
        e.series = series.recurrence;
        for (const QString& note : std::as_const(notes))
            warnings->append(describe(ref) + QStringLiteral(": ") + note);
    }
    return series;
}

// A time of an override, read while its entry is parsed and placed once the
// series it changes is known (a time without TZID stands in the series' zone).
struct OverrideTime {
    icaltimetype value;
    bool hasTzidParameter = false;
    std::optional<QString> tzid; // the parameter's text, when it has one
    QString error; // why the time cannot be read, when it cannot
};

OverrideTime overrideTimeOf(icalproperty* p, int dayShift)
{
    OverrideTime t;
    t.value = timeOf(p);
    if (icaltime_is_null_time(t.value)) {
        t.error = QStringLiteral("%1 has no readable date").arg(QString::fromUtf8(icalproperty_get_property_name(p)));
        return t;
    }
    t.value = shiftedByDays(t.value, dayShift);
    if (icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
        t.hasTzidParameter = true;
        if (const char* text = icalparameter_get_tzid(param))
            t.tzid = QString::fromUtf8(text);
    }
    return t;
}

// The zone of an override's time, as placeTime finds it for a property.
ICalendarZone zoneOf(const OverrideTime& t, ICalendarZones& zones, const ICalendarZone& fallback)
{
    if (!t.error.isEmpty())
        throw Error(t.error);
    ICalendarZone zone;
    if (t.value.is_date)
        zone = {};
    else if (icaltime_is_utc(t.value))
        zone = { ICalendarZone::Utc, nullptr, {} };
    else if (!t.hasTzidParameter)
        zone = fallback;
    else if (t.tzid)
        zone = zones.zoneNamed(*t.tzid);
    return zone;
}

// As placeTime does it for a property.
qint64 placedSecond(const OverrideTime& t, ICalendarZones& zones, const ICalendarZone& fallback)
{
    return localSecondNumber(t.value, zoneOf(t, zones, fallback));
}

// The occurrence an override replaces. In an all-day series a RECURRENCE-ID
// with a time stands for the date it falls on in the series' zone.
qint64 originalSecond(const OverrideTime& t, ICalendarZones& zones, const Series& series)
{
    if (!series.entry.allDay || t.value.is_date || !t.error.isEmpty())
        return placedSecond(t, zones, series.zone);
    return wallSecondNumber(dateValueOf(dateIn(t.value, zoneOf(t, zones, series.zone), series.recurrence->dayZone())));
}

struct Override {
    QString where; // describe() of its entry
    QString uid;
    ICalendarZones* zones;
    OverrideTime original;
    std::optional<OverrideTime> moved;
    bool cancelled;
    std::optional<OverrideTime> end {};
    ICalendarChange change {}; // its texts, for every occurrence being asked for
};

Override overrideOf(const EventRef& ref, int dayShift)
{
    Override o { describe(ref), textOf(ref.event, ICAL_UID_PROPERTY), ref.zones,
        overrideTimeOf(icalcomponent_get_first_property(ref.event, ICAL_RECURRENCEID_PROPERTY), dayShift), {},
        icalcomponent_get_status(ref.event) == ICAL_STATUS_CANCELLED };
    if (icalproperty* dtstart = icalcomponent_get_first_property(ref.event, ICAL_DTSTART_PROPERTY))
        o.moved = overrideTimeOf(dtstart, dayShift);
    if (icalproperty* dtend = icalcomponent_get_first_property(ref.event, ICAL_DTEND_PROPERTY))
        o.end = overrideTimeOf(dtend, dayShift);
    o.change = ICalendarChange::read(ref.event);
    return o;
}

// Hands libical the lines of one part of the text, as fgets would, each ending in
// a line feed; lines with a NUL byte are left out (libical reads up to one) and
// long content lines are cut.
class LineSource {
public:
    LineSource(const char* from, const char* to)
        : m_next(from)
        , m_end(to)
    {
    }

    static char* nextLine(char* out, size_t size, void* data)
    {
        return static_cast<LineSource*>(data)->fill(out, size);
    }

private:
    char* fill(char* out, size_t size)
    {
        if (size < 2)
            return nullptr;
        if (m_piece == m_pieceEnd && !m_feedPending && !advance())
            return nullptr;
        const size_t n = std::min(size_t(m_pieceEnd - m_piece), size - 1);
        std::memcpy(out, m_piece, n);
        m_piece += n;
        size_t written = n;
        if (m_piece == m_pieceEnd && m_feedPending && written + 1 < size) {
            out[written++] = '\n';
            m_feedPending = false;
        }
        out[written] = '\0';
        return out;
    }

    bool advance()
    {
        while (m_next < m_end) {
            const PhysicalLine line = physicalLineAt(m_next, m_end);
            m_next = line.next;
            if (holdsNul(line))
                continue;
            qsizetype take = 0;
            bool cut = false;
            if (!m_cutter.keep(line, &take, &cut))
                continue;
            m_piece = line.text;
            m_pieceEnd = line.text + take;
            m_feedPending = true;
            return true;
        }
        return false;
    }

    const char* m_next;
    const char* m_end;
    const char* m_piece = nullptr;
    const char* m_pieceEnd = nullptr;
    bool m_feedPending = false;
    LineCutter m_cutter;
};

// Parses like icalparser_parse_string, but keeps the entries of a file cut short:
// the components still open at the end are closed, not thrown away.
icalcomponent* parseKeepingTheTail(const char* from, const char* to)
{
    icalparser* parser = icalparser_new();
    LineSource source(from, to);
    icalparser_set_gen_data(parser, &source);
    icalcomponent* root = icalparser_parse(parser, &LineSource::nextLine);
    // The parser keeps owning what icalparser_clean returns and frees it with itself.
    icalcomponent* cleaned = icalparser_clean(parser);
    icalcomponent* tail = cleaned ? icalcomponent_new_clone(cleaned) : nullptr;
    icalparser_free(parser);
    if (!tail)
        return root;
    if (!root)
        return tail;
    if (icalcomponent_isa(root) != ICAL_XROOT_COMPONENT) {
        icalcomponent* xroot = icalcomponent_new(ICAL_XROOT_COMPONENT);
        icalcomponent_add_component(xroot, root);
        root = xroot;
    }
    icalcomponent_add_component(root, tail);
    return root;
}

ZoneCalendar zoneCalendarOf(const CalendarLayout::Calendar& layout, QStringList* warnings, QSet<QString>* warned)
{
    QByteArray text = "BEGIN:VCALENDAR\n";
    for (const TextRange& zone : layout.zones) {
        text.append(zone.from, zone.to - zone.from);
        if (!text.endsWith('\n'))
            text.append('\n');
    }
    text.append("END:VCALENDAR\n");
    ZoneCalendar calendar;
    calendar.calendar.reset(parseKeepingTheTail(text.constBegin(), text.constEnd()));
    if (!calendar.calendar || icalcomponent_isa(calendar.calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        calendar.calendar.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    calendar.zones = std::make_unique<ICalendarZones>(calendar.calendar.get(), warnings, warned);
    return calendar;
}

// The earliest start's day as written; the sample is moved so that it becomes today.
int dayShiftFor(const CalendarLayout& layout, const ICalendarFile::Options& options)
{
    if (!options.moveToToday)
        return 0;
    qint64 earliest = 0;
    bool found = false;
    for (const CalendarLayout::Event& e : layout.events) {
        ComponentPtr event(parseKeepingTheTail(e.text.from, e.text.to));
        if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT)
            continue;
        icalproperty* p = icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY);
        if (!p)
            continue;
        try {
            const qint64 day = wallSecondNumber(icalproperty_get_dtstart(p)) / 86400;
            if (!found || day < earliest)
                earliest = day;
            found = true;
        } catch (const Error&) {
        }
    }
    if (!found)
        return 0;
    return int(qint64(dateOf(options.today)) - earliest);
}

// What the layout passed over or cut, as warnings: the first damaged lines by
// name, the rest counted.
QStringList layoutWarnings(const CalendarLayout& layout)
{
    QStringList warnings = layout.damagedLines;
    if (layout.damagedLineCount > kDamagedLinesNamed)
        warnings.append(QStringLiteral("%1 more lines with a NUL byte passed over")
                            .arg(layout.damagedLineCount - kDamagedLinesNamed));
    if (layout.unreadableLineCount > kDamagedLinesNamed)
        warnings.append(QStringLiteral("%1 more lines that are no content lines passed over")
                            .arg(layout.unreadableLineCount - kDamagedLinesNamed));
    if (layout.cutLines > 0)
        warnings.append(
            QStringLiteral("%1 content lines longer than %2 bytes were cut").arg(layout.cutLines).arg(kMaxContentLine));
    return warnings;
}

} // namespace

CalendarContents ICalendarFile::read(const QString& path, const Options& options)
{
    const std::optional<QByteArray> text = readFileIfPresent(path);
    if (!text)
        return {};
    return parse(*text, options, path);
}

CalendarContents ICalendarFile::parse(const QByteArray& input, const Options& options, const QString& name)
{
    CalendarContents contents;
    const Utf8Text text = utf8TextOf(input);
    if (isBlank(text.begin(), text.end()))
        return contents;
    const CalendarLayout layout = layoutOf(text.begin(), text.end());
    if (!layout.hasCalendarLine)
        throw Error(QStringLiteral("%1 is not an iCalendar file: it holds no BEGIN:VCALENDAR line").arg(name));
    if (!layout.hasCalendar)
        throw Error(
            QStringLiteral("%1 is not an iCalendar file: nothing readable follows its BEGIN:VCALENDAR line").arg(name));
    contents.warnings = layoutWarnings(layout);

    // libical's default is to abort the process on some errors.
    icalerror_set_errors_are_fatal(0);

    // Zones in the order the entries first ask for them, as a whole-file walk would make them.
    std::vector<std::shared_ptr<ZoneCalendar>> calendars(layout.calendars.size());
    std::shared_ptr<ZoneCalendar> noZones;
    QSet<QString> warnedZones; // one warning per unknown name in the whole file
    auto calendarFor = [&](int index) -> const std::shared_ptr<ZoneCalendar>& {
        if (index < 0 && layout.outsideEntriesUseNoZones) {
            if (!noZones) {
                noZones = std::make_shared<ZoneCalendar>();
                noZones->zones = std::make_unique<ICalendarZones>(nullptr, &contents.warnings, &warnedZones);
            }
            return noZones;
        }
        std::shared_ptr<ZoneCalendar>& c = calendars[size_t(std::max(index, 0))];
        if (!c)
            c = std::make_shared<ZoneCalendar>(
                zoneCalendarOf(layout.calendars[size_t(std::max(index, 0))], &contents.warnings, &warnedZones));
        return c;
    };
    const int dayShift = dayShiftFor(layout, options);

    std::vector<Series> series;
    QHash<QString, std::vector<size_t>> seriesByUid;
    std::vector<Override> overrides;
    int ordinal = 0;
    for (const CalendarLayout::Event& block : layout.events) {
        ComponentPtr parsed(parseKeepingTheTail(block.text.from, block.text.to));
        icalerror_clear_errno();
        if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VEVENT_COMPONENT)
            continue;
        const std::shared_ptr<ZoneCalendar>& calendar = calendarFor(block.calendar);
        // Under its calendar while it is read, so that libical finds the calendar's zones.
        icalcomponent* event = parsed.get();
        if (calendar->calendar)
            icalcomponent_add_component(calendar->calendar.get(), parsed.release());
        const EventRef ref { event, calendar->zones.get(), ++ordinal,
            options.privateTextsHidden && sensitivityOf(event) != 0 };
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            overrides.push_back(overrideOf(ref, dayShift));
        } else {
            try {
                Series entry = entryOf(ref, dayShift, calendar, &contents.warnings);
                // A cancelled single entry is not on, as a cancelled occurrence is not.
                if (entry.entry.recurring || icalcomponent_get_status(event) != ICAL_STATUS_CANCELLED) {
                    series.push_back(std::move(entry));
                    const QString uid = textOf(event, ICAL_UID_PROPERTY);
                    if (!uid.isEmpty())
                        seriesByUid[uid].push_back(series.size() - 1);
                }
            } catch (const Error& e) {
                contents.warnings.append(describe(ref) + QStringLiteral(" passed over: ") + e.message());
            }
        }
        if (calendar->calendar) {
            icalcomponent_remove_component(calendar->calendar.get(), event);
            parsed.reset(event);
        }
    }

    // Each override takes its occurrence away from the original start and, unless
    // it cancels it, puts it at its own start.
    for (const Override& o : overrides) {
        const auto found = seriesByUid.constFind(o.uid);
        if (found == seriesByUid.constEnd()) {
            contents.warnings.append(o.where + QStringLiteral(" passed over: it changes a series that is not there"));
            continue;
        }
        for (size_t index : *found) {
            Series& s = series[index];
            if (!s.entry.recurring)
                continue;
            try {
                const qint64 original = originalSecond(o.original, *o.zones, s);
                const qint64 moved = o.moved ? placedSecond(*o.moved, *o.zones, s.zone) : original;
                s.recurrence->applyOverride(original, o.cancelled ? std::nullopt : std::optional<qint64>(moved));
                std::optional<qint64> end;
                try {
                    if (o.end)
                        end = placedSecond(*o.end, *o.zones, s.zone);
                } catch (const Error&) {
                    // An end that names no real time: the occurrence keeps the series' length.
                }
                s.entry.changes.push_back(o.change.applied(s.entry, original, moved, end, o.cancelled));
            } catch (const Error& e) {
                contents.warnings.append(o.where + QStringLiteral(" passed over: ") + e.message());
            }
        }
    }

    contents.entries.reserve(series.size());
    for (Series& s : series)
        contents.entries.push_back(std::move(s.entry));
    return contents;
}
