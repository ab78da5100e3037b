#include "desktop/Autorun.h"
#include "gui/ProfileControls.h"
#include "settings/ProfileHive.h"
#include "settings/ProgramValues.h"
#include "settings/TempHome.h"
#include "settings/registry/RegistryKey.h"
#include "settings/registry/RegistryLocations.h"

#include "MainFormFixture.h"
#include "QtPrinters.h"
#include "UrlCatcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <unistd.h>

namespace {

// A home of its own for every test here: the Autorun box and the shortcuts write into it.
class MainFormProfiles : public MainFormFixture {
protected:
    QString hivePath() const { return path("program/registry/HKLM.reg"); }
    // The executable as it lies in the program folder.
    QString executable() const { return programDir() + QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }
    void storeProfiles(const QByteArray& rootValues, const QByteArray& profileValues = kStoredProfileValues)
    {
        ASSERT_TRUE(writeHive(hivePath(), hiveText(rootValues, profileSection("fs", profileValues))));
    }
    QString lastProfile() const
    {
        const auto key
            = RegistryKey::open(RegistryHive("HKEY_LOCAL_MACHINE", hivePath()), "Software\\Brambleton\\Vellora");
        const auto v = key ? key->value("LastProfile") : std::nullopt;
        return v ? v->text : QString("<none>");
    }

    TempHome home;
};

} // namespace

TEST_F(MainFormProfiles, StartUpLoadsTheLastProfile)
{
    storeProfiles("\"Profiles\"=\"fs\"\r\n\"LastProfile\"=\"fs\"\r\n");
    TZUNMainForm& f = start();
    EXPECT_TRUE(scripted.shown().isEmpty()) << scripted.messages().join("; ").toStdString();
    EXPECT_EQ(f.edInitials->text(), "fs");
    EXPECT_EQ(named(controlsShown(f)), named(kStoredProfileShown));
    EXPECT_FALSE(f.FLoadingProfile);
    EXPECT_TRUE(QFileInfo(programDir() + "fs").isDir()) << "the staging folder of the loaded initials";
}

// No last profile but stored ones: the dialog comes before the window is shown.
TEST_F(MainFormProfiles, StartUpWithoutALastProfileOffersTheStoredOnes)
{
    storeProfiles("\"Profiles\"=\"ab,fs\"\r\n");
    TZUNMainForm& f = start(); // nothing queued: Cancel
    ASSERT_FALSE(scripted.shown().isEmpty());
    EXPECT_EQ(scripted.shown()[0].kind, "profile");
    EXPECT_EQ(scripted.shown()[0].text, "ab\nfs");
    EXPECT_EQ(f.edInitials->text(), "default") << "Cancel leaves the placeholders";
    EXPECT_EQ(f.edHostName->text(), PlaceholderHost);
    EXPECT_EQ(f.edPassword->text(), "Password");

    scripted.clear();
    scripted.queueProfile("fs");
    TZUNMainForm& chosen = start();
    EXPECT_EQ(chosen.edInitials->text(), "fs");
    EXPECT_EQ(chosen.edHostName->text(), "ftp.example.org");

    // A "LastProfile" of the wrong kind cannot be read: start-up loads nothing and asks nothing.
    storeProfiles("\"Profiles\"=\"ab,fs\"\r\n\"LastProfile\"=dword:00000001\r\n");
    scripted.clear();
    TZUNMainForm& wrong = start();
    for (const auto& s : scripted.shown())
        EXPECT_NE(s.kind, "profile");
    EXPECT_EQ(wrong.edInitials->text(), "default");
}

// Loading runs the Autorun box's handler only when its state changes.
TEST_F(MainFormProfiles, LoadingAProfileSwitchesStartAtLogOnOnlyOnAChange)
{
    TZUNMainForm& f = startQuietly();
    const QString entry = home.configHome() + "/autostart/VelloraOutlook.desktop";
    ASSERT_FALSE(f.Autorun->isChecked());
    storeProfiles("");

    f.LoadProfile("fs"); // "AutoRun" 1 while the box is clear
    const QByteArray written = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Vellora for Outlook\n"
                               "Exec=\""
        + executable().toUtf8()
        + "\" /Minimize\n"
          "Terminal=false\n";
    EXPECT_EQ(fileBytes(entry), written);

    // The same state again: the handler does not run, the entry stays as it is.
    ASSERT_TRUE(writeBytes(entry, "left alone"));
    f.LoadProfile("fs");
    EXPECT_EQ(fileBytes(entry), "left alone");

    storeProfiles("", withValueLine("AutoRun", "\"AutoRun\"=dword:00000000"));
    f.LoadProfile("fs");
    EXPECT_FALSE(QFile::exists(entry));
    f.LoadProfile("fs");
    EXPECT_TRUE(scripted.shown().isEmpty()) << "nothing to delete is no error";
}

TEST_F(MainFormProfiles, AnEntryThatCannotBeWrittenIsReported)
{
    TZUNMainForm& f = startQuietly();
    ASSERT_TRUE(QDir().mkpath(home.configHome()));
    ASSERT_TRUE(writeBytes(home.configHome() + "/autostart", "a file where the folder must be"));
    f.Autorun->setChecked(true);
    EXPECT_EQ(scripted.messages(), QStringList { "Failed to set data for 'VelloraOutlook'" });
    EXPECT_TRUE(f.Autorun->isChecked()) << "the box keeps its new state";
    scripted.clear();
    f.Autorun->setChecked(false);
    EXPECT_TRUE(scripted.shown().isEmpty()) << "failing to delete is silent";
}

TEST_F(MainFormProfiles, TwoShortCutStartsOverwriteTheTwoLaunchers)
{
    ASSERT_TRUE(QDir().mkpath(home.home() + "/Desktop"));
    const QString desktopLink = home.home() + "/Desktop/Vellora for Outlook.desktop";
    const QString menuLink = home.dataHome() + "/applications/Brambleton/Vellora for Outlook.desktop";
    const QByteArray expected = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Vellora for Outlook\n"
                                "Exec=\""
        + executable().toUtf8()
        + "\"\n"
          "Path="
        + QFileInfo(executable()).absolutePath().toUtf8()
        + "\n"
          "Terminal=false\n";

    start({ "/shortcut" });
    EXPECT_FALSE(QFile::exists(desktopLink)) << "the switch is compared exactly";
    EXPECT_FALSE(QFile::exists(menuLink));

    start({ "/ShortCut" });
    EXPECT_EQ(fileBytes(desktopLink), expected);
    ASSERT_TRUE(writeBytes(menuLink, "an older launcher"));
    ASSERT_TRUE(writeBytes(desktopLink, "an older launcher"));
    TZUNMainForm& second = start({ "/ShortCut" });
    EXPECT_EQ(fileBytes(desktopLink), expected);
    EXPECT_EQ(fileBytes(menuLink), expected);
    EXPECT_FALSE(second.ended()) << "start-up goes on as usual";
    EXPECT_EQ(second.edInitials->text(), "default");
}

// Closing saves; a hive that cannot be written is reported then, with its folder and the reason.
TEST_F(MainFormProfiles, ClosingSavesAndReportsAHiveThatCannotBeWritten)
{
    TZUNMainForm& f = startQuietly();
    f.edInitials->setText("mk");
    f.closeForReal();
    EXPECT_EQ(lastProfile(), "mk");
    EXPECT_TRUE(scripted.shown().isEmpty());

    ASSERT_TRUE(writeBytes(path("blocked"), "not a folder"));
    MainFormSetup s = setup();
    s.localMachineHivePath = path("blocked/HKLM.reg");
    form = std::make_unique<TZUNMainForm>(s);
    form->FormCreate();
    scripted.clear();
    form->closeForReal();
    // The key the system names, then the folder and the system's reason.
    EXPECT_EQ(scripted.messages(),
        QStringList { "The settings could not be saved.\rFailed to create key Software\\Brambleton\\Vellora\\\r"
                      "Cannot create folder "
            + path("blocked") + ": Not a directory" });
}

// Installed, run by a user who may not make the settings folder (root's
// folder at $XDG_CONFIG_HOME): closing the window says so, with the folder and
// the system's reason, and writes nothing there.
TEST_F(MainFormProfiles, ClosingAsAUserWhoCannotSaveSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the window as another user";
    const QString rootOnly = path("rootonly");
    QDir().mkpath(rootOnly);
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), open));
    ASSERT_TRUE(QFile::setPermissions(rootOnly, open));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELLORA_HKLM");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("VELLORA_CHILD_CONFIG_HOME", rootOnly);
    child.setProcessEnvironment(env);
    child.start("setpriv",
        { "--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
            "--gtest_filter=MainFormProfiles.ChildClosesInstalled" });
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    if (child.error() == QProcess::FailedToStart || child.exitCode() == 126 || child.exitCode() == 127)
        GTEST_SKIP() << "cannot run the test program as an unprivileged user here";
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(
        out.contains("SHOWN=The settings could not be saved.|Failed to create key Software\\Brambleton\\Vellora\\|"
                     "Cannot create folder "
            + rootOnly + "/vellora: Permission denied\n"))
        << out.toStdString();
    EXPECT_TRUE(QDir(rootOnly).isEmpty());
}

// The child of ClosingAsAUserWhoCannotSaveSaysSo: the window of a program
// folder without the portable marker, its settings in the given config home,
// closed; prints each box it showed.
TEST_F(MainFormProfiles, ChildClosesInstalled)
{
    if (qEnvironmentVariableIsEmpty("VELLORA_CHILD_CONFIG_HOME"))
        GTEST_SKIP() << "runs only as the child of MainFormProfiles.ClosingAsAUserWhoCannotSaveSaysSo";
    qputenv("XDG_CONFIG_HOME", qgetenv("VELLORA_CHILD_CONFIG_HOME")); // the home's own is restored after
    MainFormSetup s = setup();
    s.localMachineHivePath = localMachineHivePath(programDir());
    form = std::make_unique<TZUNMainForm>(s);
    form->FormCreate();
    scripted.clear();
    form->closeForReal();
    for (const QString& shown : scripted.messages())
        std::printf("SHOWN=%s\n", QString(shown).replace('\r', '|').toLocal8Bit().constData());
    std::fflush(stdout);
}

// Each of the Help menu's web commands saves the profile before it opens its page.
TEST_F(MainFormProfiles, TheHelpMenuSavesBeforeItOpensThePage)
{
    TZUNMainForm& f = startQuietly();
    QStringList opened;
    UrlCatcher browser("https", [&](const QUrl& url) { opened << lastProfile() + " " + url.toString(); });
    const struct {
        QAction* action;
        const char* initials;
    } commands[] = { { f.CommonQuestionsMenu, "aa" }, { f.ProductFeedbackMenu, "bb" }, { f.ServiceSupportMenu, "cc" },
        { f.HomePageMenu, "dd" } };
    for (const auto& c : commands) {
        f.edInitials->setText(c.initials);
        c.action->trigger();
    }
    ASSERT_EQ(opened.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(opened[i].startsWith(QString(commands[i].initials) + " https://")) << opened[i].toStdString();
}
