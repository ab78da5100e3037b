/*
 * Decorators around an OutlookApplication and what is reached through it: each object notes a call
 * in a shared OutlookCallLog, passes it to the wrapped object and wraps the result, so recording
 * follows the chain from application down to recurrence pattern. The folder number given to
 * GetDefaultFolder travels along to the items, where it helps decide whether a property read
 * throws. PumpRecorder writes into the same log, which puts message processing in order among the
 * calls. Since the log is held by shared pointer, clearing or configuring it also affects wrappers
 * already handed out.
 */
#pragma once

#include "base/Error.h"
#include "base/text/DateFormatter.h"
#include "outlook/OutlookAutomation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <memory>

// Wraps the real substitute and writes down every call the collection makes on
// it, in order: "GetNameSpace(MAPI)", "GetDefaultFolder(9)", "Items", "Find(...)",
// "FindNext", a property's name, "GetRecurrencePattern", "GetOccurrence(<time>)".
// One property read can be made to fail, as a dead Outlook would.
struct OutlookCallLog {
    // A test may clear this between two runs; wrappers handed out earlier go on writing into it.
    QStringList calls;
    // Fails the read of failProperty on the failOnItem-th item (1-based) that
    // the search of folder failFolder returned.
    int failFolder = 0;
    // Items are numbered from 1, so the default 0 matches none and no read fails until a test sets
    // this.
    int failOnItem = 0;
    QString failProperty;

    // Compares whole entries: "FindNext" counts as it stands, but a Find needs its full filter
    // text in the parentheses.
    int count(const QString& call) const { return int(calls.count(call)); }
    // Keeps the log's order. The prefix decides how much is gathered: "Find" also takes FindNext
    // and FindOccurrences, "Find(" takes Find alone.
    QStringList starting(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
};

namespace recording {

// In this format "mm" is the month and "nn" the minutes: nine o'clock on 21 December 2000 gives
// "2000-12-21 09:00:00".
inline QString timeText(TDateTime t)
{
    return formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t);
}

class Pattern : public OutlookRecurrencePattern {
public:
    Pattern(std::shared_ptr<OutlookRecurrencePattern> inner, std::shared_ptr<OutlookCallLog> log)
        : m_inner(std::move(inner))
        , m_log(std::move(log))
    {
    }
    void GetOccurrence(TDateTime start) override
    {
        // Noted before it is passed on, so a call that throws inside still stands in the log.
        m_log->calls << QStringLiteral("GetOccurrence(%1)").arg(timeText(start));
        m_inner->GetOccurrence(start);
    }

private:
    std::shared_ptr<OutlookRecurrencePattern> m_inner;
    std::shared_ptr<OutlookCallLog> m_log;
};

class Item : public OutlookItem {
public:
    Item(std::shared_ptr<OutlookItem> inner, std::shared_ptr<OutlookCallLog> log, int folder, int ordinal)
        : m_inner(std::move(inner))
        , m_log(std::move(log))
        , m_folder(folder)
        , m_ordinal(ordinal)
    {
    }
    QVariant property(const QString& name) const override
    {
        m_log->calls << name;
        // All three must match. With folder 9, item 2 and "Subject", only that one read of the
        // calendar's second found item throws. The name is already in the log by then, so the
        // failing read is its last entry.
        if (m_folder == m_log->failFolder && m_ordinal == m_log->failOnItem && name == m_log->failProperty)
            throw Error(QStringLiteral("The remote procedure call failed"));
        return m_inner->property(name);
    }
    std::shared_ptr<OutlookRecurrencePattern> GetRecurrencePattern() override
    {
        m_log->calls << QStringLiteral("GetRecurrencePattern");
        return std::make_shared<Pattern>(m_inner->GetRecurrencePattern(), m_log);
    }

private:
    std::shared_ptr<OutlookItem> m_inner;
    std::shared_ptr<OutlookCallLog> m_log;
    int m_folder, m_ordinal;
};

class Items : public OutlookItems {
public:
    Items(std::shared_ptr<OutlookItems> inner, std::shared_ptr<OutlookCallLog> log, int folder)
        : m_inner(std::move(inner))
        , m_log(std::move(log))
        , m_folder(folder)
    {
    }
    std::shared_ptr<OutlookItem> Find(const QString& filter) override
    {
        m_log->calls << QStringLiteral("Find(%1)").arg(filter);
        // A new search numbers its items from 1 again; without this, failOnItem would count across
        // searches. It must come before wrap(), which takes the next number.
        m_returned = 0;
        return wrap(m_inner->Find(filter));
    }
    std::shared_ptr<OutlookItem> FindOccurrences(const QString& filter) override
    {
        m_log->calls << QStringLiteral("FindOccurrences(%1)").arg(filter);
        m_returned = 0;
        return wrap(m_inner->FindOccurrences(filter));
    }
    // Leaves the counter alone, so numbering goes on from the item Find or FindOccurrences
    // returned.
    std::shared_ptr<OutlookItem> FindNext() override
    {
        m_log->calls << QStringLiteral("FindNext");
        return wrap(m_inner->FindNext());
    }

private:
    // Null stays null and takes no number: the caller still sees the end of the search instead of
    // a wrapper around nothing.
    std::shared_ptr<OutlookItem> wrap(std::shared_ptr<OutlookItem> item)
    {
        if (!item)
            return nullptr;
        return std::make_shared<Item>(std::move(item), m_log, m_folder, ++m_returned);
    }
    std::shared_ptr<OutlookItems> m_inner;
    std::shared_ptr<OutlookCallLog> m_log;
    int m_folder;
    int m_returned = 0;
};

class Folder : public OutlookFolder {
public:
    Folder(std::shared_ptr<OutlookFolder> inner, std::shared_ptr<OutlookCallLog> log, int folder)
        : m_inner(std::move(inner))
        , m_log(std::move(log))
        , m_folder(folder)
    {
    }
    std::shared_ptr<OutlookItems> Items() override
    {
        m_log->calls << QStringLiteral("Items");
        // The namespace is spelled out because inside Folder the plain name Items means this
        // method. Each call gives a new wrapper with its own item counter.
        return std::make_shared<recording::Items>(m_inner->Items(), m_log, m_folder);
    }

private:
    std::shared_ptr<OutlookFolder> m_inner;
    std::shared_ptr<OutlookCallLog> m_log;
    int m_folder;
};

class NameSpace : public OutlookNameSpace {
public:
    NameSpace(std::shared_ptr<OutlookNameSpace> inner, std::shared_ptr<OutlookCallLog> log)
        : m_inner(std::move(inner))
        , m_log(std::move(log))
    {
    }
    std::shared_ptr<OutlookFolder> GetDefaultFolder(int folderType) override
    {
        m_log->calls << QStringLiteral("GetDefaultFolder(%1)").arg(folderType);
        return std::make_shared<Folder>(m_inner->GetDefaultFolder(folderType), m_log, folderType);
    }

private:
    std::shared_ptr<OutlookNameSpace> m_inner;
    std::shared_ptr<OutlookCallLog> m_log;
};

} // namespace recording

class RecordingOutlook : public OutlookApplication {
public:
    RecordingOutlook(std::shared_ptr<OutlookApplication> inner, std::shared_ptr<OutlookCallLog> log)
        : m_inner(std::move(inner))
        , m_log(std::move(log))
    {
    }
    std::shared_ptr<OutlookNameSpace> GetNameSpace(const QString& type) override
    {
        m_log->calls << QStringLiteral("GetNameSpace(%1)").arg(type);
        return std::make_shared<recording::NameSpace>(m_inner->GetNameSpace(type), m_log);
    }
    // Not an automation call: passed on, not recorded.
    void setPrivateTextsHidden(bool hidden) override { m_inner->setPrivateTextsHidden(hidden); }

private:
    std::shared_ptr<OutlookApplication> m_inner;
    std::shared_ptr<OutlookCallLog> m_log;
};

// Writes "pump" into the log each time the window processes its pending
// messages: it keeps one event of its own posted, and each pass delivers it once.
class PumpRecorder : public QObject {
public:
    explicit PumpRecorder(std::shared_ptr<OutlookCallLog> log)
        : m_log(std::move(log))
    {
        post();
    }
    bool event(QEvent* e) override
    {
        if (e->type() != kType)
            return QObject::event(e);
        m_log->calls << QStringLiteral("pump");
        // Posted anew while the current one is handled; otherwise only the first pass would be
        // noted.
        post();
        return true;
    }

private:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 61);
    // Qt owns a posted event and deletes it after delivery, so it must come from the heap.
    void post() { QCoreApplication::postEvent(this, new QEvent(kType)); }
    std::shared_ptr<OutlookCallLog> m_log;
};
