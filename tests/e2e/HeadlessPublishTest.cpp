// vellora-publish as cron runs it: a copy of the executable in a temporary
// program folder, its settings in a profile stored there by the window.
#include "gui/tabs/CalendarSourceGroup.h"
#include "publish/StagingLock.h"
#include "settings/ProfileStore.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QThread>

#include "PublishFixture.h"
#include "QtPrinters.h"
#include "settings/TempHome.h"
#include "support/LiveFixture.h"
#include "support/LoopbackPort.h"
#include "support/RadicaleTestServer.h"
#include "support/SecureTestServers.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace publishtest;

namespace {

class HeadlessPublish : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        const QString built = QStringLiteral(VELLORA_BUILD_DIR "/vellora-publish");
        ASSERT_TRUE(QFile::copy(built, programDir() + "vellora-publish")) << built.toStdString();
        // A program folder of its own, as a build folder is: the pages stay beside the executable.
        ASSERT_TRUE(writeBytes(programDir() + ".portable", ""));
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
        env.insert("VELLORA_FTP_RETRY_WAIT_MS", "100");
        env.remove("VELLORA_HKLM");
        env.remove("VELLORA_HKCU");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        if (asUser.isEmpty()) {
            p.setProgram(programDir() + "vellora-publish");
            p.setArguments(arguments);
        } else {
            p.setProgram(QStringLiteral("setpriv"));
            p.setArguments(asUser + QStringList { programDir() + "vellora-publish" } + arguments);
        }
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

    // Reads what it says until the text appears; false when it ends first or
    // takes longer.
    bool waitToSay(QProcess& p, const QString& text, int milliseconds = 30000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!said.contains(text)) {
            if (deadline.hasExpired() || p.state() != QProcess::Running)
                return false;
            p.waitForReadyRead(50);
            said += QString::fromLocal8Bit(p.readAllStandardError());
        }
        return true;
    }

    QString said;
    QMap<QString, QString> extraEnvironment;
    // setpriv's arguments to run it as another user; empty: as this one.
    QStringList asUser;
};

// Gives a folder and everything in it to a user and group.
void chownTree(const QString& folder, uid_t user, gid_t group)
{
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), user, group), 0) << folder.toStdString();
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), user, group), 0) << it.filePath().toStdString();
}

// Every staged page, one after the other.
QByteArray stagedPages(const QString& folder)
{
    QByteArray all;
    for (const QString& name : filesIn(folder))
        if (name.endsWith(".htm"))
            all += readFile(folder + name);
    return all;
}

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
        EXPECT_EQ(run({ "--verbose" }), c.status) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.line))) << said.toStdString();
    }
    EXPECT_EQ(filesIn(server.localPath("/zun/ab")), expectedUserFolder());
    // Log lines are said as well. A start logs none of its own: a pass whose
    // calendar cannot be read does.
    QFile::remove(path("outlook/calendar.ics"));
    QDir().mkpath(path("outlook/calendar.ics"));
    EXPECT_EQ(run(), 7) << said.toStdString();
    EXPECT_TRUE(said.contains("log: ")) << said.toStdString();
}

// Without --verbose a clean pass says one line; a damaged calendar line is said
// as its warning, and a calendar file that holds no calendar says why it failed.
TEST_F(HeadlessPublish, SaysWarningsErrorsAndASummaryOnly)
{
    storeProfile([](TZUNMainForm&) {});
    // Start-up may log a failed attach to a running Outlook (step 1), and Qt notes
    // a missing XDG_RUNTIME_DIR: neither is the pass's.
    auto linesSaid = [this] {
        QStringList lines = said.split('\n', Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) {
            return l.endsWith("Error: ExceptionLocation : #1") || l.startsWith("QStandardPaths: ");
        });
        return lines;
    };
    EXPECT_EQ(run(), 0) << said.toStdString();
    const QStringList lines = linesSaid();
    ASSERT_EQ(lines.size(), 1) << said.toStdString();
    EXPECT_TRUE(QRegularExpression("^vellora-publish: pages in " + QRegularExpression::escape(staging())
        + " \\(\\d+ pages written, 0 files sent, \\d+\\.\\d\\d s\\)$")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    // --verbose says the whole stream: every status text as the window shows it.
    EXPECT_EQ(run({ "--verbose" }), 0) << said.toStdString();
    for (const char* status : { "status: Generating Today Page", "status: Generating Contact Page" })
        EXPECT_TRUE(said.contains(QString::fromUtf8(status))) << said.toStdString();

    const char withNul[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-NOTE:a\0b\r\nEND:VCALENDAR\r\n";
    writeFile(path("outlook/calendar.ics"), QByteArray(withNul, sizeof withNul - 1));
    EXPECT_EQ(run(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("Warning: calendar.ics: line 3 passed over: it holds a NUL byte")) << said.toStdString();
    EXPECT_EQ(linesSaid().size(), 2) << said.toStdString();

    writeFile(path("outlook/calendar.ics"), QByteArray(4096, '\x01'));
    EXPECT_EQ(run(), 7) << said.toStdString();
    EXPECT_TRUE(said.contains(
        "Error: " + path("outlook/calendar.ics") + " is not an iCalendar file: it holds no BEGIN:VCALENDAR line"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("vellora-publish: a step failed")) << said.toStdString();
    // The log keeps both reasons as well.
    const QByteArray log = readFile(programDir() + "Log.txt");
    EXPECT_TRUE(log.contains("Warning: calendar.ics: line 3 passed over: it holds a NUL byte")) << log.toStdString();
    EXPECT_TRUE(log.contains("is not an iCalendar file: it holds no BEGIN:VCALENDAR line")) << log.toStdString();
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
    EXPECT_TRUE(help.contains("10 the calendar source could not be read"));

    // The man page and the README list the very same statuses.
    const auto numbers = [](const QString& text, const QString& pattern) {
        QStringList found;
        auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
        while (it.hasNext())
            found << it.next().captured(1);
        return found;
    };
    const QStringList listed = numbers(help.section("Exit status:", 1), "^  (\\d+) ");
    EXPECT_TRUE(listed.contains("9") && listed.contains("12")) << listed.join(' ').toStdString();
    const QString manPage = QString::fromUtf8(readFile(VELLORA_SOURCE_DIR "/packaging/vellora-publish.1"));
    const QString manSection = manPage.section(".SH EXIT STATUS", 1).section("\n.SH ", 0, 0);
    EXPECT_EQ(numbers(manSection, "^\\.TP\\n\\.B (\\d+)$"), listed);
    // Its options too, but Qt's own --help-all.
    const QString manOptions = manPage.section(".SH OPTIONS", 1).section("\n.SH ", 0, 0);
    QStringList options = numbers(help.section("Options:", 1), "^ +(?:-\\w, )?--([a-z-]+)");
    options.removeAll("help-all");
    QStringList manOptionNames = numbers(manOptions, "^\\.BI? \\\\-\\\\-([a-z-]+)");
    options.sort();
    manOptionNames.sort();
    EXPECT_EQ(manOptionNames, options);
    const QString readme = QString::fromUtf8(readFile(VELLORA_SOURCE_DIR "/README.md"));
    const QString readmeTable = readme.section("\nExit status:\n", 1).section("\n\n", 0, 0);
    EXPECT_EQ(numbers(readmeTable, "^\\| (\\d+) \\|"), listed);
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

// Regional formats whose short dates carry the time separator (Danish,
// Finnish) or literal text (Bulgarian) publish as any other, and a start
// logs no error: the calendar's data is the running instance to attach to.
TEST_F(HeadlessPublish, PublishesUnderRegionalFormatsWithoutAnError)
{
    const QByteArray today = QDate::currentDate().toString("yyyyMMdd").toLatin1();
    writeFile(path("outlook/calendar.ics"),
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTART:"
            + today + "T100000\r\nDTEND:" + today
            + "T110000\r\nSUMMARY:Budget meeting\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    storeProfile([](TZUNMainForm&) {});
    for (const char* locale : { "da_DK.UTF-8", "fi_FI.UTF-8", "bg_BG.UTF-8", "en_US.UTF-8" }) {
        SCOPED_TRACE(locale);
        extraEnvironment["LC_ALL"] = locale;
        QFile::remove(LogFile);
        EXPECT_EQ(run(), 0) << said.toStdString();
        EXPECT_TRUE(said.contains("vellora-publish: pages in " + staging())) << said.toStdString();
        EXPECT_TRUE(stagedPages(staging()).contains("Budget meeting"));
        EXPECT_FALSE(said.contains("Error")) << said.toStdString();
        EXPECT_FALSE(QFile::exists(LogFile) && readFile(LogFile).contains("Error")) << readFile(LogFile).toStdString();
    }
}

// A step that fails says why, in the log and on standard error, before the
// kind of end; no password is said.
TEST_F(HeadlessPublish, AFailedStepSaysWhy)
{
    storeProfile([](TZUNMainForm& f) {
        f.edHostName->setText("127.0.0.1");
        f.edUserName->setText("user");
        f.edPassword->setText("secret");
    });
    // A folder where the calendar file must be: the collection cannot read it.
    QFile::remove(path("outlook/calendar.ics"));
    QDir().mkpath(path("outlook/calendar.ics"));
    EXPECT_EQ(run(), 7) << said.toStdString();
    const QString why = "Cannot read " + path("outlook/calendar.ics") + ": file to open is a directory";
    EXPECT_TRUE(said.contains(QRegularExpression(
        "log: [^\\n]*Error: ExceptionLocation : #2\\n[^\\n]*Error: " + QRegularExpression::escape(why) + "\\n")))
        << said.toStdString();
    const qsizetype told = said.indexOf("vellora-publish: " + why + "\n");
    ASSERT_GE(told, 0) << said.toStdString();
    EXPECT_GT(said.indexOf("vellora-publish: a step failed"), told);
    EXPECT_FALSE(said.contains("secret"));
}

// SIGTERM or SIGINT stops the pass at its next safe point, in the upload as
// in the wait for another pass's lock: the staging folder's lock is released
// and the exit status says it was interrupted.
TEST_F(HeadlessPublish, ASignalStopsThePassAndReleasesTheLock)
{
    FtpTestServer::Options slow;
    slow.storDelayMilliseconds = 300;
    FtpTestServer server(slow);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    storeProfile([&server](TZUNMainForm& f) {
        f.Upload->setChecked(true);
        f.edHostName->setText(server.host());
        f.edUserName->setText("user");
        f.edPassword->setText("secret");
        f.ProxyPort->setText(QString::number(server.port()));
    });
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        QProcess p;
        said.clear();
        start(p, { "--verbose" }); // the status texts show where the pass is
        ASSERT_TRUE(waitToSay(p, "status: File 2 of ")) << said.toStdString();
        ASSERT_EQ(::kill(pid_t(p.processId()), signal), 0);
        ASSERT_TRUE(p.waitForFinished(30000));
        said += QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 9) << said.toStdString();
        EXPECT_TRUE(said.contains("vellora-publish: interrupted")) << said.toStdString();
        EXPECT_FALSE(said.contains("Upload successful")) << said.toStdString();
        StagingLock after(staging());
        EXPECT_TRUE(after.acquire(0));
    }

    // Waiting for the window's pass: the wait ends at once.
    StagingLock windowPass(staging());
    ASSERT_TRUE(windowPass.acquire(0));
    QProcess p;
    said.clear();
    start(p, { "--wait", "60" });
    QThread::msleep(1500);
    ASSERT_EQ(p.state(), QProcess::Running);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 9) << p.readAllStandardError().toStdString();
}

// A server that cannot be verified, a TLS certificate no authority vouches
// for or an SSH host key never seen: nothing asked, nothing sent, its own
// exit status, and what to do about it.
TEST_F(HeadlessPublish, RefusesAServerItCannotVerify)
{
    ProftpdServer tls({ ProftpdServer::ExplicitTls });
    if (!tls.skipReason().isEmpty())
        GTEST_SKIP() << tls.skipReason().toStdString();
    ASSERT_TRUE(tls.isRunning()) << tls.errorText().toStdString();
    SshdServer sshd;
    if (!sshd.skipReason().isEmpty())
        GTEST_SKIP() << sshd.skipReason().toStdString();
    ASSERT_TRUE(sshd.isRunning()) << sshd.errorText().toStdString();
    const struct {
        const char* what;
        int security; // the item of "Secure connection"
        QString host, user, password, uploadDir;
        int port;
        QString shown;
        QString remoteTree;
    } cases[] = {
        { "explicit TLS, no key pinned", 1, tls.host(), tls.userName(), tls.password(), "/", tls.port(), tls.pin(),
            tls.localPath("/zun") },
        { "SFTP, host key never seen", 3, sshd.host(), sshd.userName(), sshd.password(), sshd.rootPath(), sshd.port(),
            sshd.hostKeyFingerprint(), sshd.rootPath() + "zun" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeProfile([&c](TZUNMainForm& f) {
            f.Upload->setChecked(true);
            f.edHostName->setText(c.host);
            f.edUserName->setText(c.user);
            f.edPassword->setText(c.password);
            f.edUploadDir->setText(c.uploadDir);
            f.ProxyPort->setText(QString::number(c.port));
            f.cbSecureConnection->setCurrentIndex(c.security);
        });
        EXPECT_EQ(run(), 11) << said.toStdString();
        EXPECT_TRUE(said.contains("the key it shows is " + c.shown)) << said.toStdString();
        EXPECT_TRUE(said.contains("vellora-publish: the FTP server could not be verified")) << said.toStdString();
        EXPECT_TRUE(said.contains("to trust the server")) << said.toStdString();
        EXPECT_FALSE(said.contains("message: ")) << "nobody is asked";
        EXPECT_FALSE(QFileInfo::exists(c.remoteTree));
    }
    EXPECT_EQ(tls.loginCount(), 0);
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
    EXPECT_TRUE(QFileInfo::exists(path("home/.cache/vellora/sources/ab/calendar.cache")));

    server.stop();
    EXPECT_EQ(run(), 10) << said.toStdString();
    // Without --verbose the status texts stay unsaid; the log line says why.
    EXPECT_TRUE(said.contains(
        "Error: Calendar source not read: The calendar server " + server.rootUrl() + " cannot be reached"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("vellora-publish: the calendar source could not be read")) << said.toStdString();
    EXPECT_FALSE(said.contains(server.password()));
    EXPECT_EQ(readFile(staging() + "pw_contacts.htm"), contacts);
}

// The connection is lost after files went up and the server stays away: the
// exit status is that of files not sent, not that of no connection.
TEST_F(HeadlessPublish, ALostConnectionAfterFilesWereSentExitsWithFilesNotSent)
{
    FtpTestServer::Options options;
    options.closeAtStor = 2;
    options.closeOnce = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    storeProfile([&server](TZUNMainForm& f) {
        f.Upload->setChecked(true);
        f.edHostName->setText(server.host());
        f.edUserName->setText("user");
        f.edPassword->setText("secret");
        f.ProxyPort->setText(QString::number(server.port()));
    });
    QProcess p;
    start(p);
    bool stopped = false;
    QDeadlineTimer deadline(60000);
    while (!p.waitForFinished(10) && !deadline.hasExpired()) {
        if (!stopped && !server.events("DROP").isEmpty()) {
            server.stop();
            stopped = true;
        }
    }
    said = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(stopped);
    EXPECT_EQ(p.exitCode(), 6) << said.toStdString();
}

// A pass killed while four connections send leaves every page on the server
// whole, old or new, and the next pass leaves exactly the new set.
TEST_F(HeadlessPublish, AKilledPassOverFourConnectionsLeavesWholePagesAndTheNextPassCleansUp)
{
    FtpTestServer::Options options;
    options.storDelayMilliseconds = 150;
    FtpTestServer server(options);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    storeProfile([&server](TZUNMainForm& f) {
        f.Upload->setChecked(true);
        f.edHostName->setText(server.host());
        f.edUserName->setText("user");
        f.edPassword->setText("secret");
        f.ProxyPort->setText(QString::number(server.port()));
        f.seConnections->setValue(4);
    });
    ASSERT_EQ(run(), 0) << said.toStdString();
    const QString remote = server.localPath("/zun/ab/");
    QMap<QString, QByteArray> before;
    for (const QString& name : filesIn(remote))
        before.insert(name, readFile(remote + name));
    ASSERT_GT(before.size(), 4);

    QProcess p;
    start(p);
    const qsizetype stored = server.events("STORED").size();
    QDeadlineTimer deadline(30000);
    while (server.events("STORED").size() < stored + 2 && !deadline.hasExpired() && p.state() == QProcess::Running)
        QThread::msleep(5);
    ASSERT_EQ(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(10000);
    const QString staging = programDir() + "ab/";
    for (const QString& name : filesIn(remote)) {
        if (name.startsWith('.'))
            continue;
        const QByteArray bytes = readFile(remote + name);
        EXPECT_TRUE(bytes == before.value(name) || bytes == readFile(staging + name)) << name.toStdString();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(QFileInfo::exists(remote + it.key())) << it.key().toStdString();

    ASSERT_EQ(run(), 0) << said.toStdString();
    QStringList expected = filesIn(staging);
    expected.append("index.htm"); // the user template
    expected.removeDuplicates();
    expected.sort();
    EXPECT_EQ(filesIn(remote), expected);
}

// The summary counts the pages this pass wrote: a pass that never reached its
// collection wrote none, whatever an earlier pass left in the staging folder.
TEST_F(HeadlessPublish, TheSummaryCountsThePagesOfThisPassOnly)
{
    storeProfile([](TZUNMainForm&) {});
    ASSERT_EQ(run(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QRegularExpression(" \\([1-9]\\d* pages written, 0 files sent, "))) << said.toStdString();
    StagingLock windowPass(staging());
    ASSERT_TRUE(windowPass.acquire(0));
    EXPECT_EQ(run({ "--wait", "0" }), 8) << said.toStdString();
    EXPECT_TRUE(said.contains(" (0 pages written, 0 files sent, ")) << said.toStdString();
}

// --no-save publishes the stored profile and stores nothing: the last profile
// used stays the one it was, and the hive is not written.
TEST_F(HeadlessPublish, NoSaveStoresNothing)
{
    storeProfile([](TZUNMainForm& f) {
        f.edInitials->setText("cd");
        f.WebPassword->setText("other");
    });
    storeProfile([](TZUNMainForm&) {});
    const QString hivePath = programDir() + "registry/HKLM.reg";
    const QByteArray before = readFile(hivePath);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(run({ "--no-save", "cd" }), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(programDir() + "cd/other_today.htm")) << said.toStdString();
    EXPECT_EQ(readFile(hivePath), before);

    EXPECT_EQ(run({ "cd" }), 0) << said.toStdString();
    EXPECT_TRUE(readFile(hivePath).contains("\"LastProfile\"=\"cd\"")) << "a plain pass stores its profile";
}

// Settings that this user may read but not write, as a secret mounted
// read-only gives them to a container: with --no-save the stored profile is
// published and nothing stored. Without it they are read as the window reads
// them, for writing, so a hive it cannot write holds no profile for it.
TEST_F(HeadlessPublish, ReadOnlySettingsPublishWithNoSave)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "a second user needs root and setpriv";
    storeProfile([](TZUNMainForm& f) { f.WebPassword->setText("other"); });
    const uid_t nobody = 65534;
    const QString settings = programDir() + "registry";
    chownTree(path(""), nobody, nobody);
    // The settings are root's; the second user reads them as their group.
    chownTree(settings, 0, nobody);
    ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0550), 0);
    for (const QString& name : filesIn(settings + "/"))
        ASSERT_EQ(::chmod(QFile::encodeName(settings + "/" + name).constData(), 0440), 0);
    const QByteArray before = readFile(settings + "/HKLM.reg");
    asUser = { "--reuid=65534", "--regid=65534", "--clear-groups" };

    EXPECT_EQ(run({ "--no-save", "ab" }), 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(staging() + "other_today.htm")) << said.toStdString();
    EXPECT_EQ(readFile(settings + "/HKLM.reg"), before);

    EXPECT_EQ(run({ "ab" }), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("vellora-publish: no profile named ab")) << said.toStdString();
    EXPECT_EQ(readFile(settings + "/HKLM.reg"), before);
}
