#pragma once

#include "base/BrowserLauncher.h"
#include "base/DateTime.h"
#include "base/Log.h"
#include "gui/MainFormFixture.h"
#include "support/FtpTestServer.h"

#include "publish/PublishTestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// A window whose program folder holds the delivered images and template
// folders, a calendar of a few entries, a fixed clock, and a browser launcher
// that only records. Initials "ab", web password "pw", three days.
class PublishFixture : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        setBrowserLauncher(&browser);
        // 22 December 2000, 08:00.
        setClockForTesting([] { return encodeDateTime(2000, 12, 22, 8, 0, 0); });
        copyAssets();
        publishtest::writeFile(path("outlook/calendar.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20001201T000000Z\r\nDTSTART:20001222T100000\r\n"
            "DTEND:20001222T110000\r\nSUMMARY:Budget meeting\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
        publishtest::writeFile(path("outlook/contacts.vcf"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nN:Doe;Jane;;;\r\nORG:Example\r\nEND:VCARD\r\n");
    }
    void TearDown() override
    {
        MainFormFixture::TearDown();
        setBrowserLauncher(nullptr);
        setClockForTesting(nullptr);
    }

    void copyAssets()
    {
        const QString assets = QStringLiteral(VELLORA_SOURCE_DIR "/assets/");
        for (const QString& name : QDir(assets).entryList({ "*.gif" }, QDir::Files))
            QFile::copy(assets + name, programDir() + name);
        for (const char* folder : { "zun", "zunlocal" }) {
            QDir().mkpath(programDir() + folder);
            for (const QString& name : QDir(assets + folder).entryList(QDir::Files))
                QFile::copy(assets + folder + "/" + name, programDir() + folder + "/" + name);
        }
    }

    TZUNMainForm& ready()
    {
        TZUNMainForm& f = startQuietly();
        QFile::remove(LogFile); // start-up's own lines
        f.edInitials->setText("ab");
        f.WebPassword->setText("pw");
        f.DayDuration->setValue(3);
        f.Upload->setChecked(false);
        f.UploadIntranet->setChecked(false);
        // These passes are of one plain connection, as the test server speaks
        // it and their login counts say; secure and parallel passes have
        // tests of their own.
        f.cbSecureConnection->setCurrentIndex(0);
        f.seConnections->setValue(1);
        // The classic pages, which these passes read; the modern ones have tests of their own.
        f.PageStyle->setCurrentIndex(0);
        return f;
    }

    void useFtp(TZUNMainForm& f, const FtpTestServer& server, const QString& uploadDir = "/")
    {
        f.Upload->setChecked(true);
        f.edHostName->setText(server.host());
        f.edUserName->setText("user");
        f.edPassword->setText("secret");
        f.ProxyPort->setText(QString::number(server.port()));
        f.edUploadDir->setText(uploadDir);
    }

    void useFileServer(TZUNMainForm& f, const QString& root)
    {
        f.UploadIntranet->setChecked(true);
        f.edIntranetServerRoot->setText(root);
    }

    QString staging() const { return programDir() + "ab/"; }

    // The files below a folder, relative to it, sorted.
    static QStringList tree(const QString& folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next().mid(folder.size()));
        found.sort();
        return found;
    }

    // What the user's folder must hold after a pass: the staged set, with the
    // user templates added.
    QStringList expectedUserFolder() const
    {
        QStringList names = publishtest::filesIn(staging());
        for (const QString& name : publishtest::filesIn(programDir() + "zunlocal"))
            if (!names.contains(name))
                names.append(name);
        names.sort();
        return names;
    }

    // The six page images every staged set holds.
    static QStringList images()
    {
        return { "calendar.gif", "contacts.gif", "today.gif", "webcalendar.gif", "webcontacts.gif", "webtoday.gif" };
    }

    RecordingBrowserLauncher browser;
};
