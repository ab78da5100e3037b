#include "pages/CalendarFeed.h"

#include "base/Error.h"
#include "pages/PageFile.h"
#include "pages/PageNames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QTimeZone>
#include <cmath>
#include <libical/ical.h>
#include <memory>

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype wallTime(TDateTime value)
{
    const DateParts d = decodeDate(value);
    const TimeParts t = decodeTime(value);
    icaltimetype v = icaltime_null_time();
    v.year = d.year;
    v.month = d.month;
    v.day = d.day;
    v.hour = t.hour;
    v.minute = t.minute;
    v.second = t.second;
    return v;
}

icaltimetype dateValue(TDateTime value)
{
    const DateParts d = decodeDate(value);
    icaltimetype v = icaltime_null_date();
    v.year = d.year;
    v.month = d.month;
    v.day = d.day;
    return v;
}

// Where the feed's times stand: the zone's VTIMEZONE under its plain IANA
// name, or UTC when libical does not know the zone.
class FeedZone {
public:
    explicit FeedZone(const QString& name)
        : m_name(name)
        , m_qtZone(name.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(name.toUtf8()))
    {
        if (!m_qtZone.isValid())
            m_qtZone = QTimeZone::systemTimeZone();
        if (name.isEmpty() || name == QLatin1String("UTC") || name == QLatin1String("Etc/UTC"))
            return;
        m_zone = icaltimezone_get_builtin_timezone(name.toUtf8().constData());
    }

    bool known() const { return m_zone != nullptr; }

    // The VTIMEZONE, its TZID the plain name that the times name.
    icalcomponent* definition() const
    {
        icalcomponent* copy = icalcomponent_new_clone(icaltimezone_get_component(m_zone));
        icalproperty* tzid = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY);
        const QByteArray plain = m_name.toUtf8();
        if (tzid)
            icalproperty_set_tzid(tzid, plain.constData());
        return copy;
    }

    // A DTSTART or DTEND property for the wall-clock value.
    icalproperty* timeProperty(icalproperty* (*make)(icaltimetype), TDateTime value) const
    {
        if (m_zone) {
            icalproperty* p = make(wallTime(value));
            const QByteArray plain = m_name.toUtf8();
            icalproperty_add_parameter(p, icalparameter_new_tzid(plain.constData()));
            return p;
        }
        // On the clock of the zone named (or the system's), then in UTC.
        const QDateTime local = toQDateTime(value);
        const QDateTime utc = QDateTime(local.date(), local.time(), m_qtZone).toUTC();
        icaltimetype v = wallTime(fromQDateTime(utc));
        v = icaltime_set_timezone(&v, icaltimezone_get_utc_timezone());
        return make(v);
    }

private:
    QString m_name;
    QTimeZone m_qtZone;
    icaltimezone* m_zone = nullptr;
};

// The same for every pass while the entry stays as it is, so that a
// subscriber's calendar keeps it as one entry; a second entry with the same
// start, length and texts takes the next number.
QByteArray uidOf(const TAppointment& a, QHash<QByteArray, int>& seen)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(qint64(std::llround(a.Start * kSecondsPerDay))));
    hash.addData(QByteArray::number(a.Duration));
    hash.addData(QByteArray(a.AllDayEvent ? "d" : "t"));
    hash.addData(a.Subject.toUtf8());
    hash.addData(QByteArray(1, '\0'));
    hash.addData(a.Location.toUtf8());
    const QByteArray key = hash.result().toHex().left(32);
    const int n = seen[key]++;
    return key + (n > 0 ? QByteArray("-") + QByteArray::number(n) : QByteArray()) + "@vellora";
}

// An all-day entry of several days is recorded on each of its dates; the feed
// holds it once, from the first of them.
bool continuesEarlierRecord(const TAppointment& a, QHash<QString, TDateTime>& lastEnd)
{
    if (!a.AllDayEvent || a.Duration <= int(kMinutesPerDay))
        return false;
    const QString key = QString::number(a.Duration) + QLatin1Char('\n') + a.Subject + QLatin1Char('\n') + a.Location
        + QLatin1Char('\n') + QString::number(a.Sensitivity);
    const auto found = lastEnd.constFind(key);
    if (found != lastEnd.constEnd() && a.Start < *found)
        return true;
    lastEnd.insert(key, a.Start + a.Duration * kOneMinute);
    return false;
}

QByteArray icalText(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    if (!text)
        throw Error(QStringLiteral("The calendar feed could not be written: ") + QLatin1String(icalerror_perror()));
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

} // namespace

QString calendarFeedName(const QString& prefix)
{
    return prefix + QStringLiteral("_calendar.ics");
}

QByteArray calendarFeedText(const PageInputs& inputs)
{
    const FeedZone zone(inputs.timeZone);
    const QByteArray prodid = QByteArrayLiteral("-//Brambleton//Vellora for Outlook ") + inputs.versionText.toUtf8()
        + QByteArrayLiteral("//EN");
    Component calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid(prodid.constData()), icalproperty_new_calscale("GREGORIAN"),
        icalproperty_new_method(ICAL_METHOD_PUBLISH), nullptr));
    const QByteArray name = (QStringLiteral("Vellora Calendar (") + inputs.mailDisplayName + QLatin1Char(')')).toUtf8();
    icalproperty* calName = icalproperty_new_x(name.constData());
    icalproperty_set_x_name(calName, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), calName);
    if (zone.known())
        icalcomponent_add_component(calendar.get(), zone.definition());

    // The moment the feed is made, on the system's clock as every page's footer, in UTC.
    const QDateTime made = toQDateTime(now());
    // Each event is written by itself and freed at once, inside the calendar's
    // own lines: a year's tree of events in memory costs more than its text.
    static const QByteArray kEnd = QByteArrayLiteral("END:VCALENDAR\r\n");
    QByteArray bytes = icalText(calendar.get());
    if (!bytes.endsWith(kEnd))
        throw Error(QStringLiteral("The calendar feed could not be written"));
    bytes.chop(kEnd.size());

    icaltimetype stamp
        = wallTime(fromQDateTime(QDateTime(made.date(), made.time(), QTimeZone::systemTimeZone()).toUTC()));
    stamp = icaltime_set_timezone(&stamp, icaltimezone_get_utc_timezone());
    QHash<QByteArray, int> seen;
    QHash<QString, TDateTime> lastEnd;
    const TAppointmentList* list = inputs.appointments;
    const int count = list ? list->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TAppointment& a = *list->Item(i);
        if (continuesEarlierRecord(a, lastEnd))
            continue;
        Component owned(icalcomponent_new_vevent());
        icalcomponent* event = owned.get();
        icalcomponent_add_property(event, icalproperty_new_uid(uidOf(a, seen).constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        if (a.AllDayEvent) {
            const int days = std::max(1, int(std::ceil(a.Duration / kMinutesPerDay - 1e-9)));
            icalcomponent_add_property(event, icalproperty_new_dtstart(dateValue(a.Start)));
            icalcomponent_add_property(event, icalproperty_new_dtend(dateValue(dateOf(a.Start) + days)));
        } else {
            icalcomponent_add_property(event, zone.timeProperty(icalproperty_new_dtstart, a.Start));
            const TDateTime end = a.Start + std::max(0, a.Duration) * kOneMinute;
            icalcomponent_add_property(event, zone.timeProperty(icalproperty_new_dtend, end));
        }
        icalcomponent_add_property(event, icalproperty_new_summary(a.Subject.toUtf8().constData()));
        if (!a.Location.isEmpty())
            icalcomponent_add_property(event, icalproperty_new_location(a.Location.toUtf8().constData()));
        if (a.Sensitivity == 2 || a.Sensitivity == 3)
            icalcomponent_add_property(
                event, icalproperty_new_class(a.Sensitivity == 2 ? ICAL_CLASS_PRIVATE : ICAL_CLASS_CONFIDENTIAL));
        bytes += icalText(event);
    }
    bytes += kEnd;
    return bytes;
}

void WriteCalendarFeed(const PageInputs& inputs, StatusSink& sink)
{
    showStatus(sink, StatusSink::ProgressPanel, QStringLiteral("Generating Calendar Feed"));
    processMessages();
    savePageBytes(
        inputs.stagingFolder + calendarFeedName(pageNamePrefix(inputs.webPassword)), calendarFeedText(inputs));
    showStatus(sink, StatusSink::ProgressPanel, QString());
}
