#pragma once

// What the source benchmarks (a CalDAV server, the desktop's calendars) share:
// the same calendar and address book they store in their source and, beside it,
// as files in a folder, the program folder's assets, and the window they run
// passes in.
#include "base/DateTime.h"
#include "gui/mainform/TZUNMainForm.h"
#include "settings/MainFormSetup.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>

#include <memory>
#include <utility>

// entries over days dates from 4 January 2027, a tenth of them weekly series of
// 12, a seventeenth private; times in UTC or floating.
inline QByteArray sourceCalendarText(
    int entries, int days, const QByteArray& prodId, const QByteArray& uidPrefix, bool utc)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//" + prodId + "//EN\r\n";
    const QByteArray zone = utc ? "Z" : "";
    const QDate first(2027, 1, 4);
    for (int i = 0; i < entries; ++i) {
        const QDate day = first.addDays(i % days);
        const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray hour = QByteArray::number(8 + i % 10).rightJustified(2, '0');
        text += "BEGIN:VEVENT\r\nUID:" + uidPrefix + QByteArray::number(i) + "@bench\r\nDTSTAMP:20261201T000000Z\r\n"
            + "SUMMARY:Appointment number " + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40)
            + "\r\nDTSTART:" + date + "T" + hour + "0000" + zone + "\r\nDTEND:" + date + "T" + hour + "3000" + zone
            + "\r\n";
        if (i % 10 == 0)
            text += "RRULE:FREQ=WEEKLY;COUNT=12\r\n";
        if (i % 17 == 0)
            text += "CLASS:PRIVATE\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

inline QByteArray sourceCardsText(int cards)
{
    QByteArray text;
    for (int i = 0; i < cards; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + n + "@bench\r\nFN:Person " + n
            + " Example\r\nN:Example;Person " + n + ";;;\r\nORG:Company " + QByteArray::number(i % 50)
            + "\r\nTEL;TYPE=WORK:+49 30 " + n + "\r\nEMAIL;TYPE=INTERNET:person" + n + "@example.org\r\nEND:VCARD\r\n";
    }
    return text;
}

// A program folder below root ("program/") with the images and templates, and
// the calendar and contacts as files in root's "outlook/", the folder
// VELLORA_OUTLOOK_DATA names.
inline void prepareSourceBenchFolders(const QString& root, const QByteArray& calendar, const QByteArray& cards)
{
    const QString programDir = root + QStringLiteral("program/");
    QDir().mkpath(programDir);
    QDir().mkpath(root + QStringLiteral("outlook"));
    const QString assets = QStringLiteral(VELLORA_SOURCE_DIR "/assets/");
    for (const QString& name : QDir(assets).entryList({ QStringLiteral("*.gif") }, QDir::Files))
        QFile::copy(assets + name, programDir + name);
    for (const QString& folder : { QStringLiteral("zun"), QStringLiteral("zunlocal") }) {
        QDir().mkpath(programDir + folder);
        for (const QString& name : QDir(assets + folder).entryList(QDir::Files))
            QFile::copy(assets + folder + QLatin1Char('/') + name, programDir + folder + QLatin1Char('/') + name);
    }
    for (const auto& [name, bytes] : { std::pair { QStringLiteral("outlook/calendar.ics"), calendar },
             std::pair { QStringLiteral("outlook/contacts.vcf"), cards } }) {
        QFile file(root + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    qputenv("VELLORA_OUTLOOK_DATA", (root + QStringLiteral("outlook")).toLocal8Bit());
}

// The window of profile "ab" over root's program folder, publishing days days
// to no server and storing nothing.
inline std::unique_ptr<TZUNMainForm> sourceBenchWindow(const QString& root, int days)
{
    MainFormSetup s;
    s.programDir = root + QStringLiteral("program/");
    s.localMachineHivePath = root + QStringLiteral("program/registry/HKLM.reg");
    s.currentUserHivePath = root + QStringLiteral("config/HKCU.reg");
    auto form = std::make_unique<TZUNMainForm>(s);
    form->FormCreate();
    form->setPassSavesProfile(false);
    form->edInitials->setText(QStringLiteral("ab"));
    form->WebPassword->setText(QStringLiteral("pw"));
    form->DayDuration->setValue(days);
    form->Upload->setChecked(false);
    form->UploadIntranet->setChecked(false);
    return form;
}
