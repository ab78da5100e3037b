#include "outlook/OutlookAppointmentItem.h"

#include "base/Error.h"
#include "base/text/DateFormatter.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Prop { Subject, Location, Start, End, Duration, Sensitivity, AllDayEvent, IsRecurring, MessageClass };

// Keys must be lower case, as lookups pass lower-cased names. A schema name without a row here
// would silently map to Subject, the enum's zero value.
const QHash<QString, Prop>& propertyIds()
{
    static const QHash<QString, Prop> ids = {
        { QStringLiteral("subject"), Prop::Subject },
        { QStringLiteral("location"), Prop::Location },
        { QStringLiteral("start"), Prop::Start },
        { QStringLiteral("end"), Prop::End },
        { QStringLiteral("duration"), Prop::Duration },
        { QStringLiteral("sensitivity"), Prop::Sensitivity },
        { QStringLiteral("alldayevent"), Prop::AllDayEvent },
        { QStringLiteral("isrecurring"), Prop::IsRecurring },
        { QStringLiteral("messageclass"), Prop::MessageClass },
    };
    return ids;
}

// The same, as the schema spells the names: most callers do.
const QHash<QString, Prop>& exactPropertyIds()
{
    // Built once from the schema, so "Start" is found as it stands, while "START" misses and takes
    // the lower-case path.
    static const QHash<QString, Prop> ids = [] {
        QHash<QString, Prop> exact;
        for (const OutlookPropertyInfo& info : OutlookAppointmentItem::schema())
            exact.insert(info.name, propertyIds().value(info.name.toLower()));
        return exact;
    }();
    return ids;
}

} // namespace

OutlookAppointmentItem::OutlookAppointmentItem(std::shared_ptr<const CalendarEntry> entry)
    : m_entry(std::move(entry))
{
}

const OutlookSchema& OutlookAppointmentItem::schema()
{
    static const OutlookSchema s = makeOutlookSchema({
        { QStringLiteral("Subject"), OutlookValueKind::Text },
        { QStringLiteral("Location"), OutlookValueKind::Text },
        { QStringLiteral("Start"), OutlookValueKind::DateTime },
        { QStringLiteral("End"), OutlookValueKind::DateTime },
        { QStringLiteral("Duration"), OutlookValueKind::Integer },
        { QStringLiteral("Sensitivity"), OutlookValueKind::Integer },
        { QStringLiteral("AllDayEvent"), OutlookValueKind::Boolean },
        { QStringLiteral("IsRecurring"), OutlookValueKind::Boolean },
        { QStringLiteral("MessageClass"), OutlookValueKind::Text },
    });
    return s;
}

QVariant OutlookAppointmentItem::property(const QString& name) const
{
    auto id = exactPropertyIds().constFind(name);
    if (id == exactPropertyIds().constEnd()) {
        // Member names of the automation interface are not case-sensitive.
        id = propertyIds().constFind(name.toLower());
        if (id == propertyIds().constEnd())
            throw Error(QStringLiteral("Unknown name: the appointment has no property \"%1\"").arg(name));
    }
    const CalendarEntry& e = *m_entry;
    switch (*id) {
    case Prop::Subject:
        return e.subject;
    case Prop::Location:
        return e.location;
    case Prop::Start:
        return double(e.start);
    case Prop::End:
        return double(e.end);
    case Prop::Duration:
        // The difference is a fraction of a day and seldom exact: a half hour may come out as
        // 29.9999 minutes, which rounding makes 30 and cutting off would make 29.
        return int(std::llround((e.end - e.start) * kMinutesPerDay));
    case Prop::Sensitivity:
        return int(e.sensitivity);
    case Prop::AllDayEvent:
        return e.allDay;
    case Prop::IsRecurring:
        return e.recurring;
    case Prop::MessageClass:
        return QStringLiteral("IPM.Appointment");
    }
    return {};
}

std::shared_ptr<OutlookRecurrencePattern> OutlookAppointmentItem::GetRecurrencePattern()
{
    // The pattern holds its own reference to the entry, so it stays usable after the item is
    // released. A single entry gets a pattern too.
    return std::make_shared<OutlookOccurrencePattern>(m_entry);
}

OutlookOccurrencePattern::OutlookOccurrencePattern(std::shared_ptr<const CalendarEntry> entry)
    : m_entry(std::move(entry))
{
}

bool OutlookOccurrencePattern::hasOccurrenceAt(TDateTime start)
{
    // Probe times are sums of 1/48 of a day and carry floating-point error.
    const qint64 second = localSecondOf(start);
    // A recurring entry without a series answers no, even for its own start; a single entry has
    // one occurrence, its start.
    if (m_entry->recurring)
        return m_entry->series && m_entry->series->contains(second);
    return second == localSecondOf(m_entry->start);
}

// Builds on hasOccurrenceAt, while the base class does it the other way round; without the
// override of hasOccurrenceAt the two would call each other without end.
void OutlookOccurrencePattern::GetOccurrence(TDateTime start)
{
    if (!hasOccurrenceAt(start))
        throw Error(QStringLiteral("The series \"%1\" has no occurrence starting at %2")
                        .arg(m_entry->subject, dateTimeToString(start)));
}
