#pragma once

#include "base/DateTime.h"

#include <QString>
#include <QVariant>
#include <memory>

// The part of Outlook's automation interface the program calls, late-bound by
// member name as COM does. Every failing call throws Error with a readable text.

constexpr int olFolderCalendar = 9;
constexpr int olFolderContacts = 10;

class OutlookRecurrencePattern {
public:
    virtual ~OutlookRecurrencePattern() = default;
    // Succeeds exactly when an occurrence starts at that date-time; throws otherwise.
    virtual void GetOccurrence(TDateTime start) = 0;
    // The same question without an exception, for callers that probe thousands
    // of times; a pattern that can answer it cheaply overrides it.
    virtual bool hasOccurrenceAt(TDateTime start)
    {
        try {
            GetOccurrence(start);
            return true;
        } catch (...) {
            return false;
        }
    }
};

class OutlookItem {
public:
    virtual ~OutlookItem() = default;
    // A property by name: text (QString), date-time (double), 32-bit integer (int)
    // or Boolean (bool). An unknown name throws.
    virtual QVariant property(const QString& name) const = 0;
    virtual std::shared_ptr<OutlookRecurrencePattern> GetRecurrencePattern() = 0;

    // Typed reads; a value of another kind throws. An item whose properties are
    // all texts may serve them without the QVariant.
    virtual QString text(const QString& name) const;
    TDateTime dateTime(const QString& name) const;
    qint32 integer(const QString& name) const;
    bool boolean(const QString& name) const;
};

class OutlookItems {
public:
    virtual ~OutlookItems() = default;
    // The first item matching the filter, or nullptr when none does.
    virtual std::shared_ptr<OutlookItem> Find(const QString& filter) = 0;
    // The next item matching the last Find or FindOccurrences, or nullptr at the end.
    virtual std::shared_ptr<OutlookItem> FindNext() = 0;
    // Every occurrence that matches the filter as an item of its own, by start
    // (equal starts in the items' order): an occurrence of a series with its own
    // Start and End, a changed one with its own texts, a single entry as it is.
    // Outlook gives the same for items sorted by [Start] with IncludeRecurrences
    // set. The filter must bound [Start] from above; a lower bound on [End]
    // finds the occurrences still running then. Items that cannot list
    // occurrences throw.
    virtual std::shared_ptr<OutlookItem> FindOccurrences(const QString& filter);
};

class OutlookFolder {
public:
    virtual ~OutlookFolder() = default;
    virtual std::shared_ptr<OutlookItems> Items() = 0;
};

class OutlookNameSpace {
public:
    virtual ~OutlookNameSpace() = default;
    virtual std::shared_ptr<OutlookFolder> GetDefaultFolder(int folderType) = 0;
};

class OutlookApplication {
public:
    virtual ~OutlookApplication() = default;
    virtual std::shared_ptr<OutlookNameSpace> GetNameSpace(const QString& type) = 0;
    // Not Outlook's own: whether what the source writes to the log itself (a
    // calendar file's warnings) may name private and confidential entries by
    // their texts. Namespaces asked for afterwards follow it; Outlook logs nothing.
    virtual void setPrivateTextsHidden(bool hidden) { }
};

// The running instance of "Outlook.Application": here the calendar-file substitute
// when its data folder (see OutlookDataFolder) is there and readable; throws
// otherwise. The program folder as for CreateOutlookApplication.
std::shared_ptr<OutlookApplication> GetActiveOutlookApplication(const QString& programDir = QString());
// A new instance of "Outlook.Application": the calendar-file substitute on the data
// folder (see OutlookDataFolder); throws when that folder is given but unreadable.
// The bundled sample lies in the program folder (ending in "/"); empty means
// the executable's folder.
std::shared_ptr<OutlookApplication> CreateOutlookApplication(const QString& programDir = QString());
