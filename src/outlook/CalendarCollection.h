#pragma once

#include "base/DateTime.h"
#include "base/StatusSink.h"
#include "base/text/FormatSettings.h"
#include "outlook/EntryChoices.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/RecordLists.h"

#include <functional>
#include <memory>
#include <optional>

// The Outlook objects of the latest collection. They stay referenced until the
// next collection replaces them, as Outlook's own objects would.
struct OutlookCollectionObjects {
    std::shared_ptr<OutlookNameSpace> nameSpace;
    std::shared_ptr<OutlookFolder> calendarFolder;
    std::shared_ptr<OutlookItems> calendarItems;
    std::shared_ptr<OutlookItem> calendarItem;
    std::shared_ptr<OutlookRecurrencePattern> pattern;
    std::shared_ptr<OutlookFolder> contactsFolder;
    std::shared_ptr<OutlookItems> contactItems;
    std::shared_ptr<OutlookItem> contactItem;
};

// What one collection reads from the window, what it fills, and where it reports.
struct CollectionContext {
    OutlookApplication* outlook; // null when start-up did not attach
    TAppointmentList& appointments;
    TContactList& contacts;
    OutlookCollectionObjects& objects;
    TDateTime& rangeStart;
    TDateTime& rangeEnd;
    QString stagingFolder; // the staging root + the initials after the name rule + "/" (PassNames)
    QString initialsText; // edInitials as it stands
    QString dayDurationText; // DayDuration as it stands
    EntryChoices choices = {}; // the Calendar tab's choices; as they come, the search's entries as they are
    StatusSink& status;
    // Brings the initials' tab to the front, says "Please type your initials" and
    // focuses the field.
    std::function<void()> refuseInitials;
    // Runs once the calendar search has its first item: the window comes to the
    // front and the debug list is emptied.
    std::function<void()> searchMade;
    // True once the application has been asked to end; the loops stop there.
    std::function<bool()> terminationRequested;
    // Deletes every file of the mask (the staging folder + "/*.*"); the copier's
    // own way, so that a file that cannot go asks as it does everywhere else.
    std::function<void(const QString& mask)> deleteFiles;
    // Reads a live calendar source before anything is emptied; throws
    // SourceError when it cannot, which ends the collection with the staging
    // folder and the lists as they were. May be empty.
    std::function<void()> readSource = {};
    // The date of the last day page the range gets (once RangeStart and
    // RangeEnd are set): the search reaches through the whole of it. Empty:
    // the search ends at RangeEnd's date, its midnight.
    std::function<TDateTime(TDateTime rangeStart, TDateTime rangeEnd)> lastPageDate = {};
};

// Fills the appointments from the default calendar and then the contacts from
// the default contacts folder (ContactCollection). False when the initials were
// refused and nothing else was done; an Outlook error leaves at once, with the
// lists as far as they got.
bool collectOutlookData(CollectionContext& context);

// The calendar half on its own terms, for the window and the tests.
namespace CalendarCollection {

// The last date-time the probing of a recurring item may reach, in days after
// its start date: a yearly series whose first occurrence is gone is still found.
constexpr int kProbeDays = 367;

// The placeholder the initials start with, in any letter case, and initials that
// leave nothing for the staging folder's name are refused.
bool initialsRefused(const QString& initialsText);
// The days to collect: the integer the text holds, 1 for any other text.
int dayCount(const QString& dayDurationText);
// The second date of the search: the day after the last page's date, whose
// midnight the search reaches to, or RangeEnd without a last page's date.
TDateTime searchEnd(TDateTime rangeEnd, std::optional<TDateTime> lastPageDate);
// [Start] >= "<start>" and [Start] <= "<end>", both in the short date format.
QString calendarFilter(TDateTime rangeStart, TDateTime rangeEnd, const FormatSettings& settings);
// The occurrence search of "Show every occurrence": [Start] <= "<end>" and
// [End] >= "<start>", so that an entry of several days begun before the range is
// found on the dates it still covers.
QString occurrenceFilter(TDateTime rangeStart, TDateTime rangeEnd, const FormatSettings& settings);
// Whether the pattern has an occurrence starting at that moment; any failure of
// the question means no.
bool HasOccurrenceAt(OutlookRecurrencePattern& pattern, TDateTime start) noexcept;
// The start a recurring item's record gets: its own when an occurrence stands
// there, else the first half hour from 13:00 of its date on that has one, else
// (nothing within kProbeDays) its own again.
TDateTime occurrenceStart(OutlookRecurrencePattern& pattern, TDateTime itemStart);

} // namespace CalendarCollection
