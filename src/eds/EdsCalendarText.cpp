#include "EdsCalendarText.h"

#include "EdsSources.h"
#include "GLibHandles.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using Key = std::pair<std::string, std::string>; // UID, RECURRENCE-ID

struct Objects {
    std::map<Key, std::string> texts; // sorted, so that each reading is in the same order
    std::set<std::string> seriesUids;
    std::set<std::string> zoneIds;
};

std::string uidOf(ICalComponent* event)
{
    const char* uid = i_cal_component_get_uid(event);
    return uid ? uid : "";
}

std::string recurrenceIdOf(ICalComponent* event)
{
    GObjectPtr<ICalProperty> p(i_cal_component_get_first_property(event, I_CAL_RECURRENCEID_PROPERTY));
    if (!p)
        return {};
    gchar* text = i_cal_property_as_ical_string(p.get());
    std::string id = text ? text : "";
    g_free(text);
    return id;
}

bool isOfASeries(ICalComponent* event)
{
    for (const ICalPropertyKind kind : { I_CAL_RRULE_PROPERTY, I_CAL_RDATE_PROPERTY, I_CAL_RECURRENCEID_PROPERTY }) {
        GObjectPtr<ICalProperty> p(i_cal_component_get_first_property(event, kind));
        if (p)
            return true;
    }
    return false;
}

void collectZoneIds(ICalComponent* event, std::set<std::string>& ids)
{
    for (GObjectPtr<ICalProperty> p(i_cal_component_get_first_property(event, I_CAL_ANY_PROPERTY)); p;
         p.reset(i_cal_component_get_next_property(event, I_CAL_ANY_PROPERTY))) {
        GObjectPtr<ICalParameter> tzid(i_cal_property_get_first_parameter(p.get(), I_CAL_TZID_PARAMETER));
        if (tzid && i_cal_parameter_get_tzid(tzid.get()))
            ids.insert(i_cal_parameter_get_tzid(tzid.get()));
    }
}

// With `onlyOf`, only the objects of those series.
void add(GSList* events, Objects& objects, const std::set<std::string>* onlyOf)
{
    for (GSList* e = events; e; e = e->next) {
        auto* event = static_cast<ICalComponent*>(e->data);
        const std::string uid = uidOf(event);
        if (onlyOf && !onlyOf->count(uid))
            continue;
        if (isOfASeries(event))
            objects.seriesUids.insert(uid);
        collectZoneIds(event, objects.zoneIds);
        gchar* text = i_cal_component_as_ical_string(event);
        objects.texts[{ uid, recurrenceIdOf(event) }] = text ? text : "";
        g_free(text);
    }
}

bool query(ECalClient* client, const std::string& sexp, Objects& objects, QString& failure,
    const std::set<std::string>* onlyOf = nullptr)
{
    GSList* events = nullptr;
    GErrorHolder error;
    if (!e_cal_client_get_object_list_sync(client, sexp.c_str(), &events, nullptr, error.out())) {
        failure = edsFailure(QStringLiteral("read the calendar"), error);
        return false;
    }
    add(events, objects, onlyOf);
    g_slist_free_full(events, g_object_unref);
    return true;
}

std::string timeText(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString();
}

std::string zoneText(ECalClient* client, const std::string& id)
{
    ICalTimezone* zone = nullptr; // the client's own
    GErrorHolder error;
    if (!e_cal_client_get_timezone_sync(client, id.c_str(), &zone, nullptr, error.out()) || !zone)
        return {};
    GObjectPtr<ICalComponent> component(i_cal_timezone_get_component(zone));
    if (!component)
        return {};
    gchar* text = i_cal_component_as_ical_string(component.get());
    std::string zoneText = text ? text : "";
    g_free(text);
    return zoneText;
}

} // namespace

DesktopReading edsCalendarText(ECalClient* client, const QDateTime& from)
{
    DesktopReading reading;
    Objects objects;
    // Ten years on reaches past any range the pages publish.
    const std::string inRange = "(occur-in-time-range? (make-time \"" + timeText(from) + "\") (make-time \""
        + timeText(from.addYears(10)) + "\"))";
    if (!query(client, inRange, objects, reading.failure))
        return reading;
    // Each series whole: the search by time gives only the occurrences moved
    // into the range, and the reader needs those moved out of it too. Every
    // series' objects in one answer cost less than asking for each by its UID.
    const std::set<std::string> series = objects.seriesUids;
    if (!series.empty() && !query(client, "(has-recurrences?)", objects, reading.failure, &series))
        return reading;

    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Brambleton//Vellora desktop calendars//EN\r\n";
    for (const std::string& id : objects.zoneIds)
        text += zoneText(client, id);
    for (const auto& [key, event] : objects.texts)
        text += event;
    text += "END:VCALENDAR\r\n";
    reading.text = QByteArray::fromStdString(text);
    return reading;
}
