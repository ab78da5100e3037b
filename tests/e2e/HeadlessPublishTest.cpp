// vellora-publish as cron runs it: a copy of the executable in a temporary
// program folder, its settings in a profile stored there by the window.
#include "app/CalendarSourceGroup.h"
#include "publish/StagingLock.h"
#include "settings/ProfileStore.h"

#include <QProcess>
#include <QRadioButton>
#include <QThread>

#include "PublishFixture.h"
#include "QtPrinters.h"
#include "settings/TempHome.h"
#include "support/LiveFixture.h"
#include "support/LoopbackPort.h"
#include "support/RadicaleTestServer.h"

using namespace publishtest;

namespace {

class HeadlessPublish : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        const QString built = QStringLiteral(VELLORA_BUILD_DIR "/vellora-publish");
        ASSERT_TRUE(QFile::copy(built, programDir() + "vellora-publish")) << built.toStdString();
        QDir().mkpath(path("home"));
    }

    // Stores the window's settings as the profile "ab", the last one used.
    void storeProfile(const std::function<void(TZUNMainForm&)>& change)
    {
        TZUNMainForm& f = ready();
        change(f);
        f.SaveProfile();
        form.reset();
    }

    void start(QProcess& p, const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", path("home"));
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("XDG_DATA_HOME", path("home/.local/share"));
        env.insert("VELLORA_OUTLOOK_DATA", path("outlook"));
        env.remove("VELLORA_HKLM");
        env.remove("VELLORA_HKCU");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        p.setProcessEnvironment(env);
        p.setProgram(programDir() + "vellora-publish");
        p.setArguments(arguments);
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Runs it to its end; the exit status, and its standard error in `said`.
    int run(const QStringList& arguments = {})
    {
        QProcess p;
        start(p, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        said = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

    QString said;
};

} // namespace

TEST_F(HeadlessPublish, ExitStatusNamesTheKindOfEnd)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const int nobody = closedLoopbackPort();
    const struct {
        const char* name;
        std::function<void(TZUNMainForm&)> change;
        int status;
        const char* line; // one line of what it says
    } cases[] = {
        { "no FTP upload asked for", [](TZUNMainForm&) {}, 0, "vellora-publish: pages in " },
        { "initials still the placeholder", [](TZUNMainForm& f) { f.edInitials->setText("default"); }, 3,
            "message: Please type your initials" },
        { "FTP password still the placeholder",
            [](TZUNMainForm& f) {
                f.Upload->setChecked(true);
                f.edHostName->setText("127.0.0.1");
                f.edUserName->setText("user");
                f.edPassword->setText("Password");
            },
            2, "message: Please type a valid FTP site Password" },
        { "nothing listens on the port",
            [nobody](TZUNMainForm& f) {
                f.Upload->setChecked(true);
                f.edHostName->setText("127.0.0.1");
                f.edUserName->setText("user");
                f.edPassword->setText("secret");
                f.ProxyPort->setText(QString::number(nobody));
            },
            5, "status: Unable to connect to 127.0.0.1" },
        { "a full upload",
            [&server](TZUNMainForm& f) {
                f.Upload->setChecked(true);
                f.edHostName->setText(server.host());
                f.edUserName->setText("user");
                f.edPassword->setText("secret");
                f.ProxyPort->setText(QString::number(server.port()));
            },
            0, "status: Upload successful" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeProfile(c.change);
        EXPECT_EQ(run(), c.status) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.line))) << said.toStdString();
    }
    EXPECT_EQ(filesIn(server.localPath("/zun/ab")), expectedUserFolder());
    // Log lines are said as well.
    EXPECT_TRUE(said.contains("log: ")) << said.toStdString();
}

TEST_F(HeadlessPublish, HelpListsTheExitStatus)
{
    QProcess p;
    start(p, { "--help" });
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString help = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(help.contains("Exit status:"));
    EXPECT_TRUE(help.contains("8  another pass kept the staging folder locked"));
}

// A pass of the window holds the staging folder: the publisher waits for it,
// and refuses once its wait is over.
TEST_F(HeadlessPublish, WaitsForTheLockOfAnotherPassOrRefuses)
{
    storeProfile([](TZUNMainForm&) {});
    writeFile(staging() + "pw_today.htm", "the window's pass is writing");
    {
        auto windowPass = std::make_unique<StagingLock>(staging());
        ASSERT_TRUE(windowPass->acquire(0));
        EXPECT_EQ(run({ "--wait", "1" }), 8) << said.toStdString();
        EXPECT_TRUE(said.contains("Another publish pass is using " + staging())) << said.toStdString();
        EXPECT_EQ(readFile(staging() + "pw_today.htm"), "the window's pass is writing");

        QProcess p;
        start(p, { "--wait", "30" });
        QThread::msleep(1500);
        EXPECT_EQ(p.state(), QProcess::Running);
        EXPECT_EQ(readFile(staging() + "pw_today.htm"), "the window's pass is writing");
        // The window's pass ends here.
        windowPass.reset();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    EXPECT_NE(readFile(staging() + "pw_today.htm"), "the window's pass is writing");
}

TEST_F(HeadlessPublish, NamedProfileMustBeStored)
{
    storeProfile([](TZUNMainForm& f) { f.WebPassword->setText("named"); });
    EXPECT_EQ(run({ "ab" }), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(staging() + "named_today.htm"));
    EXPECT_EQ(run({ "zz" }), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("vellora-publish: no profile named zz")) << said.toStdString();
}

// Loading a profile whose "AutoRun" is set writes the log-on entry; the entry
// starts the window beside the publisher, hidden, never the publisher itself.
TEST_F(HeadlessPublish, AProfileWithAutoRunKeepsTheLogOnEntryOnTheWindow)
{
    {
        const TempHome own; // the window here writes its own entry elsewhere
        storeProfile([](TZUNMainForm& f) { f.Autorun->setChecked(true); });
    }
    EXPECT_EQ(run(), 0) << said.toStdString();
    EXPECT_EQ(readFile(path("config/autostart/VelloraOutlook.desktop")),
        QByteArray("[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=Vellora for Outlook\n"
                   "Exec=\"")
            + programDir().toUtf8()
            + "vellora\" /Minimize\n"
              "Terminal=false\n");
}

// Other initials are for this one pass: the stored profile stays the last one
// used, so the next plain run (cron's) and the window publish as before.
TEST_F(HeadlessPublish, OtherInitialsAreNotStored)
{
    storeProfile([](TZUNMainForm&) {});
    EXPECT_EQ(run({ "--initials", "xy" }), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(programDir() + "xy/pw_today.htm"));

    EXPECT_EQ(run(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("vellora-publish: pages in " + staging())) << said.toStdString();

    TZUNMainForm& f = startQuietly();
    EXPECT_EQ(f.edInitials->text(), "ab");
    EXPECT_EQ(readLastProfile(f.localMachine()), std::optional<QString>("ab"));
    EXPECT_EQ(readProfileNames(f.localMachine()), QStringList { "ab" });
}

// The cron example with a CalDAV source: the server's cards are published; a
// server that cannot be read ends with its own status and leaves the staged
// pages as they were.
TEST_F(HeadlessPublish, ACalendarSourceThatCannotBeReadEndsWithStatus10)
{
    RadicaleTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    ASSERT_TRUE(livefixture::seed(server)) << server.errorText().toStdString();
    storeProfile([&server](TZUNMainForm& f) {
        f.SourceGroup->ServerSource->setChecked(true);
        f.SourceGroup->edSourceServer->setText(server.rootUrl() + "/");
        f.SourceGroup->edSourceUserName->setText(server.user());
        f.SourceGroup->edSourcePassword->setText(server.password());
    });
    ASSERT_EQ(run(), 0) << said.toStdString();
    const QByteArray contacts = readFile(staging() + "pw_contacts.htm");
    EXPECT_TRUE(contacts.contains("Jo Lind"));
    EXPECT_TRUE(QFileInfo::exists(path("home/.cache/vellora/ab/calendar.cache")));

    server.stop();
    EXPECT_EQ(run(), 10) << said.toStdString();
    EXPECT_TRUE(said.contains(
        "status: Calendar source not read: The calendar server " + server.rootUrl() + " cannot be reached"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("vellora-publish: the calendar source could not be read")) << said.toStdString();
    EXPECT_FALSE(said.contains(server.password()));
    EXPECT_EQ(readFile(staging() + "pw_contacts.htm"), contacts);
}
