#include "outlook/CalendarCollection.h"

#include "base/Error.h"
#include "base/fs/Folders.h"
#include "base/text/DateFormatter.h"
#include "base/text/NumberText.h"
#include "outlook/ContactCollection.h"
#include "settings/NameRule.h"

#include <QDir>
#include <QHash>
#include <cmath>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-mm-dd");
const QString kLongDateFormat = QStringLiteral("dddd dd. mmmm yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

// Probes run from D + 13:00 in half hours. The probe at D + kProbeDays, 00:00
// is the last: probe n stands at D + (26 + n) half hours.
constexpr int kFirstProbeHalfHours = 26;
constexpr int kMaxProbes = CalendarCollection::kProbeDays * 48 - 25;

// Probe n as the whole second it stands for, built from its count as any other
// date-time is, so that a record at a probed start equals the occurrence's
// start: a running sum of forty-eighths drifts in its last digits.
TDateTime probeAt(TDateTime date, int n)
{
    const int halfHours = kFirstProbeHalfHours + n;
    const int days = halfHours / 48;
    return date + days + encodeTime(halfHours % 48 / 2, halfHours % 2 * 30, 0, 0);
}

// The date and time texts of the records, each made once per day and per time
// of day in a pass: most appointments share them with others, and formatting
// was a tenth of a collection.
class DateTexts {
public:
    struct Day {
        QString longDate, date;
    };

    Day day(TDateTime t)
    {
        const DateParts d = decodeDate(t);
        const qint64 key = (qint64(d.year) * 13 + d.month) * 32 + d.day;
        auto found = m_days.constFind(key);
        if (found == m_days.constEnd())
            found = m_days.insert(key, { formatDateTime(kLongDateFormat, t), formatDateTime(kDateFormat, t) });
        return *found;
    }

    QString time(TDateTime t)
    {
        const TimeParts p = decodeTime(t);
        const int key = (p.hour * 60 + p.minute) * 60 + p.second;
        auto found = m_times.constFind(key);
        if (found == m_times.constEnd())
            found = m_times.insert(key, formatDateTime(kTimeFormat, t));
        return *found;
    }

private:
    QHash<qint64, Day> m_days;
    QHash<int, QString> m_times;
};

void fillTexts(TAppointment& a, DateTexts& texts)
{
    const DateTexts::Day day = texts.day(a.Start);
    a.LongDateText = day.longDate;
    a.StartTimeText = texts.time(a.Start);
    a.StartDateText = day.date;
    a.SortKey = a.StartDateText + QLatin1Char(',') + a.StartTimeText;
}

void fillRest(TAppointment& a, const OutlookItem& item)
{
    a.Location = item.text(QStringLiteral("Location"));
    a.Duration = item.integer(QStringLiteral("Duration"));
    a.AllDayEvent = item.boolean(QStringLiteral("AllDayEvent"));
    a.Sensitivity = item.integer(QStringLiteral("Sensitivity"));
}

std::unique_ptr<TAppointment> singleRecord(const OutlookItem& item, DateTexts& texts)
{
    auto a = std::make_unique<TAppointment>();
    a->Subject = item.text(QStringLiteral("Subject"));
    a->Start = item.dateTime(QStringLiteral("Start"));
    const TDateTime end = item.dateTime(QStringLiteral("End"));
    fillTexts(*a, texts);
    a->EndTimeText = texts.time(end);
    fillRest(*a, item);
    return a;
}

// A series yields one record, at the occurrence settled on; its end is not read.
std::unique_ptr<TAppointment> recurringRecord(OutlookItem& item, OutlookCollectionObjects& objects, DateTexts& texts)
{
    objects.pattern = item.GetRecurrencePattern();
    const TDateTime start
        = CalendarCollection::occurrenceStart(*objects.pattern, item.dateTime(QStringLiteral("Start")));
    auto a = std::make_unique<TAppointment>();
    a->Subject = item.text(QStringLiteral("Subject"));
    a->Start = start;
    fillTexts(*a, texts);
    fillRest(*a, item);
    return a;
}

// The occurrence search returns one item per occurrence. An all-day one of
// several days is recorded on each of its dates within the range, each a copy
// on its own date, also when it began before the range. Any other occurrence
// is one record on its start date, a timed one crossing midnight too; begun
// before the range, it is not recorded.
void addOccurrenceRecords(TAppointmentList& appointments, const OutlookItem& item, std::unique_ptr<TAppointment> a,
    TDateTime firstDay, TDateTime lastDay, DateTexts& texts)
{
    const TDateTime startDay = dateOf(a->Start);
    const qint64 endSecond = std::llround(item.dateTime(QStringLiteral("End")) * kSecondsPerDay);
    const bool severalDays = a->AllDayEvent && endSecond > std::llround((startDay + 1) * kSecondsPerDay);
    const TAppointment entry = *a;
    if (startDay >= firstDay)
        appointments.Add(std::move(a));
    if (!severalDays)
        return;
    for (TDateTime day = std::max(startDay + 1, firstDay);
         std::llround(day * kSecondsPerDay) < endSecond && day <= lastDay; day += 1) {
        auto copy = std::make_unique<TAppointment>(entry);
        copy->Start = day;
        fillTexts(*copy, texts);
        appointments.Add(std::move(copy));
    }
}

// A private or confidential entry shown only as busy keeps its times alone.
void hidePrivateTexts(TAppointment& a)
{
    a.Subject = EntryChoices::busySubject();
    a.Location.clear();
}

void showProgress(StatusSink& status, const QString& text)
{
    showStatus(status, StatusSink::ProgressPanel, text);
}

} // namespace

bool CalendarCollection::initialsRefused(const QString& initialsText)
{
    // Empty initials would make the program folder itself the staging folder,
    // and emptying that would delete the program's own files.
    return initialsText.toLower() == QLatin1String("default") || applyNameRule(initialsText).isEmpty();
}

int CalendarCollection::dayCount(const QString& dayDurationText)
{
    bool ok = false;
    const int days = dayDurationText.trimmed().toInt(&ok);
    return ok ? days : 1;
}

TDateTime CalendarCollection::searchEnd(TDateTime rangeEnd, std::optional<TDateTime> lastPageDate)
{
    // A date in the filter stands for its midnight: the day after the last
    // page's date, so that the entries of all of that date are found. Where the
    // last page is the day before RangeEnd's date, this is RangeEnd's date as before.
    return lastPageDate ? dateOf(*lastPageDate) + 1 : rangeEnd;
}

QString CalendarCollection::calendarFilter(TDateTime rangeStart, TDateTime rangeEnd, const FormatSettings& settings)
{
    const QChar quote = QLatin1Char('"');
    return QStringLiteral("[Start] >= ") + quote + formatDateTime(settings.shortDateFormat, rangeStart, settings)
        + quote + QStringLiteral(" and [Start] <= ") + quote
        + formatDateTime(settings.shortDateFormat, rangeEnd, settings) + quote;
}

QString CalendarCollection::occurrenceFilter(TDateTime rangeStart, TDateTime rangeEnd, const FormatSettings& settings)
{
    const QChar quote = QLatin1Char('"');
    return QStringLiteral("[Start] <= ") + quote + formatDateTime(settings.shortDateFormat, rangeEnd, settings) + quote
        + QStringLiteral(" and [End] >= ") + quote + formatDateTime(settings.shortDateFormat, rangeStart, settings)
        + quote;
}

bool CalendarCollection::HasOccurrenceAt(OutlookRecurrencePattern& pattern, TDateTime start) noexcept
{
    try {
        return pattern.hasOccurrenceAt(start);
    } catch (...) {
        return false;
    }
}

TDateTime CalendarCollection::occurrenceStart(OutlookRecurrencePattern& pattern, TDateTime itemStart)
{
    if (HasOccurrenceAt(pattern, itemStart))
        return itemStart;
    const TDateTime date = dateOf(itemStart);
    for (int n = 0; n < kMaxProbes; ++n) {
        const TDateTime probe = probeAt(date, n);
        if (HasOccurrenceAt(pattern, probe))
            return probe;
    }
    // No occurrence on a half hour (a series at a quarter past, say): the entry
    // the search returned still becomes its one record.
    return itemStart;
}

bool collectOutlookData(CollectionContext& c)
{
    if (CalendarCollection::initialsRefused(c.initialsText)) {
        c.refuseInitials();
        return false;
    }
    if (c.readSource)
        c.readSource();
    c.appointments.Clear();

    c.rangeStart = now();
    c.rangeEnd = c.rangeStart + CalendarCollection::dayCount(c.dayDurationText);

    c.deleteFiles(c.stagingFolder + QStringLiteral("*.*"));
    // A folder that cannot be made is said with its reason, before any page is written.
    makeFolders(c.stagingFolder, 0755);

    const EntryChoices& choices = c.choices;
    const TDateTime searchEnd = CalendarCollection::searchEnd(
        c.rangeEnd, c.lastPageDate ? std::optional<TDateTime>(c.lastPageDate(c.rangeStart, c.rangeEnd)) : std::nullopt);
    const QString filter = choices.showAllOccurrences
        ? CalendarCollection::occurrenceFilter(c.rangeStart, searchEnd, processFormatSettings())
        : CalendarCollection::calendarFilter(c.rangeStart, searchEnd, processFormatSettings());

    if (!c.outlook)
        throw Error(QStringLiteral("Outlook is not available: the program is attached to no Outlook.Application"));
    OutlookCollectionObjects& o = c.objects;
    c.outlook->setPrivateTextsHidden(c.choices.privateEntries != EntryChoices::PublishAsTheyAre);
    o.nameSpace = c.outlook->GetNameSpace(QStringLiteral("MAPI"));
    o.calendarFolder = o.nameSpace->GetDefaultFolder(olFolderCalendar);
    o.calendarItems = o.calendarFolder->Items();
    o.calendarItem
        = choices.showAllOccurrences ? o.calendarItems->FindOccurrences(filter) : o.calendarItems->Find(filter);

    c.searchMade();

    if (o.calendarItem) {
        showProgress(c.status, QStringLiteral("Getting Appointment : ") + choices.shownSubject(*o.calendarItem));
        processMessages();
        // No messages are processed while the appointments are read.
        DateTexts texts;
        do {
            OutlookItem& item = *o.calendarItem;
            showProgress(c.status, QStringLiteral("Appointment :") + choices.shownSubject(item));
            std::unique_ptr<TAppointment> a;
            // With every occurrence asked for, a series' occurrences come one by one.
            if (!choices.showAllOccurrences && item.boolean(QStringLiteral("IsRecurring")))
                a = recurringRecord(item, o, texts);
            else
                a = singleRecord(item, texts);
            if (choices.hidesTexts(a->Sensitivity))
                hidePrivateTexts(*a);
            // An entry left out is read like every other one and recorded nowhere.
            if (choices.leavesOut(a->Sensitivity))
                a.reset();
            else if (choices.showAllOccurrences)
                addOccurrenceRecords(
                    c.appointments, item, std::move(a), dateOf(c.rangeStart), dateOf(c.rangeEnd), texts);
            else
                c.appointments.Add(std::move(a));
            o.calendarItem = o.calendarItems->FindNext();
        } while (o.calendarItem && !c.terminationRequested());
    }
    // The records hold what the pages need; the items would hold the whole
    // calendar through the page phase.
    o.pattern.reset();
    o.calendarItems.reset();

    if (c.appointments.Count() > 0)
        showProgress(
            c.status, QStringLiteral("Sorting ") + IntText(c.appointments.Count()) + QStringLiteral(" Appointments"));
    processMessages();
    c.appointments.ExchangeSort(&TAppointment::SortKey);

    ContactCollection::collect(c);
    return true;
}
