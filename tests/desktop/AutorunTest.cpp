/*
 * Checks the autostart entry through its whole life: written, recognised for one executable,
 * replaced and deleted. The tests work in a TempHome, which has to exist before autorunEntryPath
 * is asked, because the path follows the environment. Expected texts are written out by hand, and
 * one test lets gio start a script through the entry to see what really arrives.
 */
#include "desktop/Autorun.h"

#include "base/Error.h"
#include "settings/TempHome.h"

#include "QtPrinters.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Spells the path out, so that autorunEntryPath is compared with something other than itself.
QString entryIn(const QString& configHome)
{
    return configHome + "/autostart/VelloraOutlook.desktop";
}

} // namespace

TEST(Autorun, WritesTheEntryForAPathWithBlanksAndDeletesIt)
{
    TempHome home;
    const QString exe = "/opt/Vellora for Outlook/vellora";
    const QString entry = entryIn(home.configHome());
    EXPECT_EQ(autorunEntryPath(), entry);
    // A missing entry means disabled, not an error.
    EXPECT_FALSE(isAutorunEnabled(exe));

    setAutorun(true, exe);
    EXPECT_EQ(fileBytes(entry),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Vellora for Outlook\n"
        "Exec=\"/opt/Vellora for Outlook/vellora\" /Minimize\n"
        "Terminal=false\n");
    EXPECT_TRUE(isAutorunEnabled(exe));
    EXPECT_FALSE(isAutorunEnabled("/usr/bin/vellora")) << "an entry for another executable differs";
    // Listing the whole folder would also reveal a leftover temporary file.
    EXPECT_EQ(filesBelow(home.configHome()), QStringList { "autostart/VelloraOutlook.desktop" });

    // An earlier, different entry is replaced whole.
    ASSERT_TRUE(writeBytes(entry, "[Desktop Entry]\nExec=/old/path/vellora /Minimize\nLonger than the new one ....\n"));
    EXPECT_FALSE(isAutorunEnabled(exe));
    setAutorun(true, exe);
    EXPECT_TRUE(isAutorunEnabled(exe));

    setAutorun(false, exe);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_NO_THROW(setAutorun(false, exe)) << "deleting a missing entry is no error";
    EXPECT_FALSE(isAutorunEnabled(exe));
}

TEST(Autorun, QuotesEveryCharacterTheLauncherWouldReadOtherwise)
{
    TempHome home;
    // Written by hand: inside the quotes '"', '`', '$' and '\' get a backslash,
    // '%' is doubled, then every backslash of the value is doubled again.
    const struct {
        const char* exe;
        const char* execLine;
    } cases[] = {
        { R"(/opt/a"b/vellora)", R"(Exec="/opt/a\\"b/vellora" /Minimize)" },
        { R"(/opt/$HOME/vellora)", R"(Exec="/opt/\\$HOME/vellora" /Minimize)" },
        { R"(/opt/back\slash/vellora)", R"(Exec="/opt/back\\\\slash/vellora" /Minimize)" },
        { R"(/opt/tick`x/vellora)", R"(Exec="/opt/tick\\`x/vellora" /Minimize)" },
        { R"(/opt/100%/vellora)", R"(Exec="/opt/100%%/vellora" /Minimize)" },
        { R"(/opt/it's; mine/vellora)", R"(Exec="/opt/it's; mine/vellora" /Minimize)" },
        { "/opt/\xC3\x9C"
          "ber/vellora",
            "Exec=\"/opt/\xC3\x9C"
            "ber/vellora\" /Minimize" },
    };
    // Two rounds of escaping show in the cases: a"b becomes a\"b for the quotes and then a\\"b for
    // the value, and one backslash becomes two, then four.
    for (const auto& c : cases) {
        const QString exe = QString::fromUtf8(c.exe);
        setAutorun(true, exe);
        // The entry has a fixed order of lines: header, Type, Name, Exec. Index 3 is therefore the
        // Exec line.
        const QList<QByteArray> lines = fileBytes(autorunEntryPath()).split('\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[3], QByteArray(c.execLine)) << c.exe;
        // Recognising the entry has to apply the same quoting as writing it.
        EXPECT_TRUE(isAutorunEnabled(exe));
    }
}

// The desktop's own launcher reads the entry and starts exactly that file.
TEST(Autorun, TheDesktopsLauncherStartsExactlyThatFile)
{
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is missing, so no desktop launcher can read the entry";
    TempHome home;
    // gio refuses programs whose path holds '%' (it looks them up before
    // expanding field codes), so that case is covered by the text test only.
    const QString folder = home.root() + R"(/Vellora "for" $Outlook \x 'y' `z`)";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString exe = folder + "/vellora";
    // The script writes its own path and then each argument on a line of its own. A quoting
    // mistake would show as a split or altered line.
    ASSERT_TRUE(writeBytes(exe, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$VELLORA_ARGS\"\n"));
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setAutorun(true, exe);

    const QString args = home.root() + "/args.txt";
    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable has to pass through gio to the script, which learns from it where to write.
    env.insert("VELLORA_ARGS", args);
    launch.setProcessEnvironment(env);
    launch.start(gio, { "launch", autorunEntryPath() });
    ASSERT_TRUE(launch.waitForFinished(10000));
    ASSERT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    // gio can end before the program it started has written its file, so the file is polled until
    // its last line is there. On a timeout the comparison below fails and shows what was found.
    QDeadlineTimer deadline(10000);
    while (!fileBytes(args).endsWith("/Minimize\n") && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(fileBytes(args), exe.toUtf8() + "\n/Minimize\n");
}

TEST(Autorun, ConfigFolderDefaultsToTheHomesConfig)
{
    TempHome home;
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(autorunEntryPath(), entryIn(home.home() + "/.config"));
    // A relative value counts as if the variable were not set.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(autorunEntryPath(), entryIn(home.home() + "/.config"));
    setAutorun(true, "/opt/vellora/vellora");
    EXPECT_TRUE(QFile::exists(home.home() + "/.config/autostart/VelloraOutlook.desktop"));
}

TEST(Autorun, AnEntryThatCannotBeWrittenIsReported)
{
    TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.configHome()));
    // A plain file in place of the folder blocks the write even for root, whom missing permissions
    // would not stop.
    ASSERT_TRUE(writeBytes(home.configHome() + "/autostart", "a file where the folder must be"));
    try {
        setAutorun(true, "/opt/vellora/vellora");
        // Reached when setAutorun returns normally, which must fail the test too.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Failed to set data for 'VelloraOutlook'");
    }
    EXPECT_NO_THROW(setAutorun(false, "/opt/vellora/vellora")) << "failing to delete is silent";
    // Neither the failed write nor the silent delete may remove what was in the way.
    EXPECT_EQ(fileBytes(home.configHome() + "/autostart"), "a file where the folder must be");
}
