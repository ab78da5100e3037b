/*
 * Helpers shared by the Outlook tests: they lay out data folders from fixtures, change
 * process-wide settings for the length of a scope, and shorten the walk from application to items.
 * A test usually sets its scoped values first, fills a DataFolder, gets an application from it and
 * hands the result of folderItems to findAll. The scoped types write to shared process state, so
 * tests using them cannot run side by side in one process.
 */
#pragma once

#include "base/DateTime.h"
#include "base/Log.h"
#include "base/text/FormatSettings.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

namespace outlooktest {

inline QString fixture(const QString& name)
{
    return QStringLiteral(VELLORA_FIXTURES_DIR "/outlook/") + name;
}

inline QByteArray fixtureBytes(const QString& name)
{
    QFile f(fixture(name));
    // A failed open marks the test as failed but does not stop it; the caller then gets empty
    // bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

inline TDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return encodeDateTime(y, m, d, h, mi, s);
}

// Renders a time to the second, so tests compare readable text instead of the exact bits of a
// double.
inline std::string shown(TDateTime v)
{
    const DateParts d = decodeDate(v);
    const TimeParts t = decodeTime(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute, t.second);
    return buf;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        // An empty optional removes the variable, which is not the same as setting it to an empty
        // value; m_old keeps the same distinction.
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// The local clock of the tests: Berlin, whose clock changes on 31 March 2024,
// three weeks after New York's.
class ScopedLocalZone {
public:
    explicit ScopedLocalZone(const QByteArray& zone = QByteArrayLiteral("Europe/Berlin"))
        : m_env("TZ", zone)
    {
        // m_env has set TZ by now; the C library takes up the new zone when tzset runs.
        tzset();
    }
    ~ScopedLocalZone() { tzset(); }

private:
    ScopedEnv m_env;
};

class ScopedFormatSettings {
public:
    ScopedFormatSettings(const QString& shortDate, QChar separator)
        : m_old(processFormatSettings())
    {
        processFormatSettings().shortDateFormat = shortDate;
        processFormatSettings().dateSeparator = separator;
    }
    ~ScopedFormatSettings() { processFormatSettings() = m_old; }

private:
    FormatSettings m_old;
};

class ScopedClock {
public:
    explicit ScopedClock(TDateTime value)
    {
        setClockForTesting([value] { return value; });
    }
    // Clears the test clock instead of bringing back an earlier one, so these do not nest.
    ~ScopedClock() { setClockForTesting({}); }
};

// Log lines of one test go to a file of its own.
class ScopedLog {
public:
    ScopedLog()
        : m_oldFile(LogFile)
        , m_oldEnabled(LogEnabled)
    {
        LogFile = m_dir.filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
    }
    ~ScopedLog()
    {
        LogFile = m_oldFile;
        LogEnabled = m_oldEnabled;
    }
    QString text() const
    {
        QFile f(LogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

private:
    QTemporaryDir m_dir;
    QString m_oldFile;
    bool m_oldEnabled;
};

// A data folder of its own holding the given fixtures under their served names.
class DataFolder {
public:
    DataFolder() = default;
    void put(const QString& servedName, const QByteArray& bytes) const
    {
        QFile f(m_dir.filePath(servedName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void putFixture(const QString& servedName, const QString& fixtureName) const
    {
        put(servedName, fixtureBytes(fixtureName));
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    std::shared_ptr<OutlookApplication> application(bool isSample = false) const
    {
        // Filled in by hand, so neither resolve nor the environment has a say. The directory goes
        // away with this DataFolder.
        OutlookDataFolder folder;
        folder.path = path();
        folder.given = true;
        folder.isSample = isSample;
        return std::make_shared<OutlookSubstituteApplication>(folder);
    }

private:
    QTemporaryDir m_dir;
};

inline std::shared_ptr<OutlookItems> folderItems(const std::shared_ptr<OutlookApplication>& app, int folder)
{
    return app->GetNameSpace(QStringLiteral("MAPI"))->GetDefaultFolder(folder)->Items();
}

// Every item of the collection, in the order Find and FindNext give them.
inline std::vector<std::shared_ptr<OutlookItem>> findAll(
    const std::shared_ptr<OutlookItems>& items, const QString& filter)
{
    std::vector<std::shared_ptr<OutlookItem>> all;
    // The collection holds the position of the search, so another Find on it inside the loop would
    // disturb this one.
    for (auto item = items->Find(filter); item; item = items->FindNext())
        all.push_back(item);
    return all;
}

// GetOccurrence reports a missing occurrence by throwing. An item without a recurrence pattern
// gives false as well.
inline bool hasOccurrenceAt(OutlookItem& item, TDateTime t)
{
    try {
        item.GetRecurrencePattern()->GetOccurrence(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace outlooktest
