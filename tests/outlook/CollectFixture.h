/*
 * Runs one calendar and contact collection from start to end in a temporary folder and keeps its
 * results where a test can look at them. A test puts fixture files into the data folder, may wrap
 * the substitute with recordCalls, changes members such as the initials or the day count, and then
 * calls collect. That call builds a CollectionContext from the members and hands it to
 * collectOutlookData, whose lists, range, status texts and refusals end up in the same members.
 * The call log is shared by the recording wrapper, the pump recorder and the search callback, so
 * their entries stand in one common order.
 */
#pragma once

#include "base/Dialogs.h"
#include "base/ScriptedDialogs.h"
#include "base/text/DateFormatter.h"
#include "base/text/FormatSettings.h"
#include "outlook/CalendarCollection.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"
#include "publish/FileCopier.h"
#include "publish/PassNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CollectRecordingOutlook.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

// One collection on the real calendar-file substitute: a program folder and a
// data folder in a temporary folder, the clock standing at 21 December 2000,
// 10:00, and the short date dd-mm-yyyy in effect.
class CollectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The format settings are process-wide, so they are saved before being replaced and put
        // back in TearDown; otherwise later tests would run with this short date.
        savedFormats = processFormatSettings();
        FormatSettings formats;
        formats.shortDateFormat = QStringLiteral("dd-mm-yyyy");
        processFormatSettings() = formats;
        setClockForTesting([] { return encodeDateTime(2000, 12, 21, 10, 0, 0); });
        setDialogs(&scripted);
        QDir().mkpath(programDir());
        QDir().mkpath(dataDir());
    }
    void TearDown() override
    {
        pumps.reset();
        // The dialogs pointer leads to a member of this fixture, so it is withdrawn before that
        // member is destroyed.
        setDialogs(nullptr);
        setClockForTesting(nullptr);
        processFormatSettings() = savedFormats;
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString programDir() const { return path(QStringLiteral("program/")); }
    QString dataDir() const { return path(QStringLiteral("outlook/")); }
    // Takes the initials as typed, while collect goes through passNames. The two agree only for
    // initials already in their final form: "ik" does, but "I.K." is staged in "ik".
    QString stagingDir() const { return programDir() + initials; }

    // Puts calendar.ics and contacts.vcf of a fixture folder into the data folder.
    void useFixture(const QString& name)
    {
        const QDir from(QStringLiteral(VELLORA_FIXTURES_DIR "/collect/") + name);
        ASSERT_TRUE(from.exists()) << name.toStdString();
        for (const QString& file : { QStringLiteral("calendar.ics"), QStringLiteral("contacts.vcf") }) {
            // QFile::copy does not overwrite, so the old file goes first. This also means a file
            // the new fixture lacks does not linger from the previous one.
            QFile::remove(dataDir() + file);
            if (from.exists(file)) {
                ASSERT_TRUE(QFile::copy(from.filePath(file), dataDir() + file)) << file.toStdString();
            }
        }
    }

    std::shared_ptr<OutlookApplication> substitute() const
    {
        OutlookDataFolder folder;
        folder.path = dataDir();
        folder.given = true;
        return std::make_shared<OutlookSubstituteApplication>(folder);
    }

    // The substitute behind a wrapper that writes every call into `log`; with
    // withPumps, also each time messages are processed.
    void recordCalls(bool withPumps = false)
    {
        // Set here, the wrapper keeps collect from making a plain substitute. The log is not
        // emptied, so a test that records several passes clears the calls itself.
        outlook = std::make_shared<RecordingOutlook>(substitute(), log);
        if (withPumps) {
            QCoreApplication::processEvents(); // nothing of earlier tests left over
            pumps = std::make_unique<PumpRecorder>(log);
        }
    }

    bool collect()
    {
        // The application made on the first pass is kept for later ones. With useSubstitute false
        // and nothing recorded, the context gets a null pointer.
        if (!outlook && useSubstitute)
            outlook = substitute();
        CollectionContext context {
            .outlook = outlook.get(),
            .appointments = appointments,
            .contacts = contacts,
            .objects = objects,
            .rangeStart = rangeStart,
            .rangeEnd = rangeEnd,
            .stagingFolder = passNames({ .stagingRoot = programDir(), .initials = initials }).stagingFolder,
            .initialsText = initials,
            .dayDurationText = days,
            .choices = choices,
            .status = status,
            .refuseInitials = [this] { ++refusals; },
            .searchMade = [this] { log->calls << QStringLiteral("search made"); },
            .terminationRequested = [this] { return terminate; },
            .deleteFiles = DeleteFilesByMask,
            .lastPageDate = lastPageDate,
        };
        return collectOutlookData(context);
    }

    QStringList subjects() const
    {
        QStringList out;
        for (int i = 0; i < appointments.Count(); ++i)
            out << appointments.Item(i)->Subject;
        return out;
    }
    QStringList keys() const
    {
        QStringList out;
        for (int i = 0; i < appointments.Count(); ++i)
            out << appointments.Item(i)->SortKey;
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < contacts.Count(); ++i)
            out << contacts.Item(i)->FullName;
        return out;
    }
    const TAppointment* appointment(const QString& subject) const
    {
        // Gives the first match, or null when there is none. The list owns the record, so the
        // pointer must not be used after another collect.
        for (int i = 0; i < appointments.Count(); ++i)
            if (appointments.Item(i)->Subject == subject)
                return appointments.Item(i);
        return nullptr;
    }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(bytes);
    }

    QTemporaryDir dir;
    FormatSettings savedFormats;
    ScriptedDialogs scripted;
    RecordingStatusSink status;
    TAppointmentList appointments;
    TContactList contacts;
    OutlookCollectionObjects objects;
    TDateTime rangeStart = 0;
    TDateTime rangeEnd = 0;
    QString initials = QStringLiteral("ik");
    // With the clock at 21 December 2000, 14 days make the search end at 04-01-2001.
    QString days = QStringLiteral("14");
    EntryChoices choices;
    // The window's answer: the date of the range's last day page.
    std::function<TDateTime(TDateTime, TDateTime)> lastPageDate;
    bool useSubstitute = true; // false: no Outlook at all
    bool terminate = false;
    int refusals = 0;
    std::shared_ptr<OutlookApplication> outlook;
    std::shared_ptr<OutlookCallLog> log = std::make_shared<OutlookCallLog>();
    std::unique_ptr<PumpRecorder> pumps;
};
