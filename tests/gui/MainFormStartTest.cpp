#include "gui/tabs/FileListWidget.h"
#include "settings/GetMailAccountInfo.h"
#include "settings/ProgramValues.h"
#include "settings/registry/RegistryLocations.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "MainFormFixture.h"
#include "QtPrinters.h"

namespace {

using MainFormStart = MainFormFixture;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int countOf(const QByteArray& haystack, const QByteArray& needle)
{
    int n = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(VersionText, FromTheFileVersion)
{
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        { "1.0.6.2", "1.0.6 Build 2" },
        { "1.0.6.1234", "1.0.6 Build 1234" },
        { "1.0.6.123456", "1.0.6 Build 1234" },
        { "1.0.6", "1.0.6 Build " },
        { "1.0", "1.0 Build " },
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionTextFrom(QString::fromUtf8(c.file)), QString::fromUtf8(c.shown)) << c.file;
    EXPECT_EQ(versionTextFrom(fileVersionText()), "1.0.6 Build 2");
}

// Start-up when Outlook can neither be found nor started: one log line, the
// two-line message, and the program ends without showing its window.
TEST_F(MainFormStart, WithoutOutlookItSaysSoAndEnds)
{
    // A data folder that is named but cannot be read: a file stands where it must be.
    writeFile(path("blocked"), "not a folder");
    qputenv("VELLORA_OUTLOOK_DATA", path("blocked/outlook").toLocal8Bit());
    TZUNMainForm& f = start();
    EXPECT_EQ(scripted.messages(), QStringList { "No Outlook installation found\rClosing Vellora" });
    EXPECT_TRUE(f.ended());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.OutlookApp, nullptr);
    EXPECT_EQ(StepMarker, 1);
    const QByteArray log = readAll(LogFile);
    EXPECT_EQ(countOf(log, "Error: ExceptionLocation : #1\r\n"), 1) << log.toStdString();
}

// The substitute's data is the running instance: a normal start logs no error.
TEST_F(MainFormStart, WithTheSubstituteItAttachesAndLogsNoError)
{
    writeFile(
        path("outlook/calendar.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nEND:VCALENDAR\r\n");
    TZUNMainForm& f = start();
    EXPECT_TRUE(scripted.shown().isEmpty());
    EXPECT_FALSE(f.ended());
    ASSERT_NE(f.OutlookApp, nullptr);
    EXPECT_NE(f.OutlookApp->GetNameSpace("MAPI")->GetDefaultFolder(olFolderCalendar)->Items(), nullptr);
    EXPECT_EQ(countOf(readAll(LogFile), "Error: "), 0) << readAll(LogFile).toStdString();
}

TEST_F(MainFormStart, PreparesTheRunAndTheStagingFolder)
{
    QFile::remove(LogFile);
    writeFile(programDir() + "default/b.htm", "x");
    writeFile(programDir() + "default/A.gif", "x");
    writeFile(programDir() + "default/.hidden", "x");
    QDir().mkpath(programDir() + "default/folder");
    TZUNMainForm& f = start();
    EXPECT_EQ(ProgramDir, programDir());
    ASSERT_NE(f.PageLines, nullptr);
    EXPECT_TRUE(f.PageLines->isEmpty());
    ASSERT_NE(f.Appointments, nullptr);
    EXPECT_EQ(f.Appointments->Count(), 0);
    ASSERT_NE(f.Contacts, nullptr);
    EXPECT_EQ(f.Contacts->Count(), 0);
    EXPECT_EQ(f.FileListBox->directory(), programDir() + "default");
    EXPECT_EQ(f.FileListBox->fileNames(), (QStringList { "A.gif", "b.htm" }));
    f.FileListBox->setMask("*.gif");
    f.FileListBox->refresh();
    EXPECT_EQ(f.FileListBox->fileNames(), QStringList { "A.gif" });
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabSheetSettings);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Vellora for Outlook");

    f.FormDestroy();
    EXPECT_EQ(f.Appointments, nullptr);
    EXPECT_EQ(f.PageLines, nullptr);
}

// A staging folder that cannot be made: the error is reported, and the steps
// after it (the attach to Outlook among them) do not run.
TEST_F(MainFormStart, AStagingFolderThatCannotBeMadeStopsStartUpQuietlyAfterItsReport)
{
    writeFile(programDir() + "default", "a file where the folder must be");
    TZUNMainForm& f = start();
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.messages()[0].contains(programDir() + "default")) << scripted.messages()[0].toStdString();
    EXPECT_FALSE(f.ended()) << "the program keeps running";
    EXPECT_EQ(f.OutlookApp, nullptr);
    EXPECT_FALSE(readAll(LogFile).contains("ExceptionLocation")) << "no attach was tried";
    EXPECT_EQ(f.lbFinalUploadDir->text(), "") << "step 12 did not run";
}

TEST_F(MainFormStart, ShowSetsTheVersionTheCaptionAndTheUserLabel)
{
    TZUNMainForm& f = start();
    VersionText.clear();
    f.show();
    EXPECT_EQ(VersionText, "1.0.6 Build 2");
    EXPECT_EQ(f.windowTitle(), "Vellora for Outlook");
    EXPECT_EQ(f.lbUserInfo->text(), "User information");
    EXPECT_EQ(f.FMailAddress, "");
    f.hide();

    writeFile(setup().currentUserHivePath,
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager]\r\n"
        "\"Default Mail Account\"=\"00000001\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager\\Accounts\\00000001]\r\n"
        "\"SMTP Email Address\"=\"jane@example.org\"\r\n"
        "\"SMTP Display Name\"=\"Jane Doe\"\r\n");
    f.show();
    EXPECT_EQ(f.lbUserInfo->text(), "User information for Jane Doe (jane@example.org)");
    EXPECT_EQ(f.FMailDisplayName, "Jane Doe");
}

// Every place the mail programs keep the default account, seeded by hand.
TEST_F(MainFormStart, MailAccountFromEachLocation)
{
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const QByteArray oma2000 = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager";
    const QByteArray oma98 = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\8.0\\Outlook\\OMI Account Manager";
    const QByteArray wms
        = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles\\Microsoft Outlook";
    const QByteArray wmsInternet = wms + " Internet Settings";
    const struct {
        const char* what;
        QByteArray body;
        bool found;
        const char* name;
        const char* address;
    } cases[] = {
        { "nothing", "", false, "", "" },
        { "Outlook 2000",
            oma2000 + "]\r\n\"Default Mail Account\"=\"7\"\r\n" + oma2000
                + "\\Accounts\\7]\r\n\"SMTP Email Address\"=\"a@x.org\"\r\n\"SMTP Display Name\"=\"A\"\r\n",
            true, "A", "a@x.org" },
        { "display name alone",
            oma2000 + "]\r\n\"Default Mail Account\"=\"7\"\r\n" + oma2000
                + "\\Accounts\\7]\r\n\"SMTP Display Name\"=\"A\"\r\n",
            false, "A", "" },
        { "account key missing", oma2000 + "]\r\n\"Default Mail Account\"=\"7\"\r\n", false, "", "" },
        { "Outlook 98",
            oma98 + "]\r\n\"Default Mail Account\"=\"x\"\r\n" + oma98
                + "\\Accounts\\x]\r\n\"SMTP Email Address\"=\"b@x.org\"\r\n",
            true, "", "b@x.org" },
        { "messaging profile: first matching subkey in order",
            wms + "\\b]\r\n\"001e3d09\"=\"IMAIL\"\r\n\"001e6605\"=\"second@x.org\"\r\n" + wms
                + "\\a]\r\n\"001e3d09\"=\"IMAIL\"\r\n\"001e6605\"=\"first@x.org\"\r\n\"001e6607\"=\"First\"\r\n",
            true, "First", "first@x.org" },
        { "messaging profile: kind compared exactly",
            wms + "\\a]\r\n\"001e3d09\"=\"imail\"\r\n\"001e6605\"=\"a@x.org\"\r\n", false, "", "" },
        { "internet settings profile",
            wmsInternet + "\\p]\r\n\"001e3d09\"=\"IMAIL\"\r\n\"001e6605\"=\"c@x.org\"\r\n\"001e6607\"=\"C\"\r\n", true,
            "C", "c@x.org" },
    };
    const QString hivePath = path("mail/HKCU.reg");
    for (const auto& c : cases) {
        writeFile(hivePath, header + c.body);
        QString name = "stale", address = "stale";
        EXPECT_EQ(GetMailAccountInfo(RegistryHive(currentUserRootName(), hivePath), name, address), c.found) << c.what;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(address, QString::fromUtf8(c.address)) << c.what;
    }
    EXPECT_EQ(readAll(hivePath), header + std::end(cases)[-1].body) << "reading creates no key";
}

TEST_F(MainFormStart, ExitClosesForGood)
{
    TZUNMainForm& f = start();
    f.show();
    f.ExitMenu->trigger();
    EXPECT_TRUE(f.ended());
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MainFormStart, WindowStateForTheStatusTexts)
{
    TZUNMainForm& f = start();
    f.show();
    EXPECT_TRUE(f.windowIsNormal());
    f.showMinimized();
    EXPECT_FALSE(f.windowIsNormal());
    f.showNormal();
    EXPECT_TRUE(f.windowIsNormal());
}
