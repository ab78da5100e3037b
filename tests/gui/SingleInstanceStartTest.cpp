#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "QtPrinters.h"
#include "settings/TempHome.h"
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// The real program started twice, on the offscreen platform, with its hives,
// calendar data, runtime folder and home in a temporary folder. The running
// one says on stderr when a later start brought it forward (VELLORA_TEST_HOOKS).
namespace {

const QString kProgram = QStringLiteral(VELLORA_BUILD_DIR "/vellora");

class ProgramRun {
public:
    explicit ProgramRun(const QTemporaryDir& dir)
        : m_dir(dir)
    {
        QDir root(dir.path());
        for (const char* sub : { "run", "home", "config", "data", "outlook", "hives" })
            root.mkpath(sub);
        QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A calendar to attach to: without one the program says there is no Outlook.
        QFile ics(root.filePath("outlook/calendar.ics"));
        EXPECT_TRUE(ics.open(QIODevice::WriteOnly));
        ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nEND:VCALENDAR\r\n");
    }

    QProcessEnvironment environment() const
    {
        QDir root(m_dir.path());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("VELLORA_TEST_HOOKS", "1");
        e.insert("VELLORA_HKLM", root.filePath("hives/HKLM.reg"));
        e.insert("VELLORA_HKCU", root.filePath("hives/HKCU.reg"));
        e.insert("VELLORA_OUTLOOK_DATA", root.filePath("outlook"));
        e.insert("XDG_RUNTIME_DIR", root.filePath("run"));
        e.insert("HOME", root.filePath("home"));
        e.insert("XDG_CONFIG_HOME", root.filePath("config"));
        e.insert("XDG_DATA_HOME", root.filePath("data"));
        return e;
    }
    QString socketPath() const
    {
        return QDir(m_dir.path()).filePath(QString("run/vellora-instance/vellora-%1.socket").arg(::geteuid()));
    }
    // Launchers the program could have made: the desktop folder and the programs menu.
    QStringList launchers() const
    {
        QStringList found;
        for (const char* where : { "home", "data" }) {
            QDir dir(QDir(m_dir.path()).filePath(where));
            for (const QString& f : filesBelow(dir.path()))
                if (f.endsWith(".desktop"))
                    found << QString(where) + "/" + f;
        }
        return found;
    }

private:
    const QTemporaryDir& m_dir;
};

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
}

} // namespace

TEST(SingleInstanceStart, ALaterStartBringsTheRunningWindowForwardAndEnds)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << kProgram.toStdString();
    const struct {
        QStringList first, later;
    } cases[] = {
        { { "/Minimize" }, {} }, // the running one started hidden
        { {}, { "/ShortCut" } }, // the later start would have made shortcuts
        { {}, { "/Minimize" } }, // ... or started hidden
    };
    for (const auto& c : cases) {
        const std::string name = (c.first.join(' ') + " then " + c.later.join(' ')).toStdString();
        QTemporaryDir dir;
        ProgramRun run(dir);
        // A stored profile with real initials: showing the window then asks nothing.
        ASSERT_TRUE(QDir(dir.path()).mkpath("hives"));
        QFile hive(QDir(dir.path()).filePath("hives/HKLM.reg"));
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        hive.write("Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
                   "\"LastProfile\"=\"ab\"\r\n"
                   "\"Profiles\"=\"ab\"\r\n\r\n");
        hive.close();
        QProcess first;
        first.setProcessEnvironment(run.environment());
        first.start(kProgram, c.first);
        ASSERT_TRUE(first.waitForStarted(5000)) << name;
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(run.socketPath()); }, 15000)) << name;

        QProcess later;
        later.setProcessEnvironment(run.environment());
        later.start(kProgram, c.later);
        ASSERT_TRUE(later.waitForFinished(25000)) << name;
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(later.exitCode(), 0) << name << later.readAllStandardError().toStdString();

        // The running one came forward, shown and not minimised; it keeps running.
        QByteArray said;
        const bool forward = waitFor(
            [&] {
                first.waitForReadyRead(50);
                said += first.readAllStandardError();
                return said.contains("test hook: instance started");
            },
            15000);
        EXPECT_TRUE(forward) << name << said.toStdString();
        EXPECT_TRUE(said.contains("test hook: instance started, visible 1, minimized 0")) << said.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running) << name;
        EXPECT_EQ(run.launchers(), QStringList {}) << name;
        stop(first);
    }
}

// Where the guard cannot work (its folder is taken by a file), the program
// says so in its log and runs alone rather than not at all.
TEST(SingleInstanceStart, WithoutTheGuardItRunsAlone)
{
    QTemporaryDir dir;
    ProgramRun run(dir);
    QFile blocker(QDir(dir.path()).filePath("run/vellora-instance"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess first;
    first.setProcessEnvironment(run.environment());
    first.start(kProgram, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // Still running after a while: it did not end for want of the guard.
    EXPECT_FALSE(first.waitForFinished(2000)) << first.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);

    QFile log(QStringLiteral(VELLORA_BUILD_DIR "/Log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray expected = "Single instance not available, running alone: "
        + QFile::encodeName(QDir(dir.path()).filePath("run/vellora-instance")) + " is not a folder";
    EXPECT_TRUE(log.readAll().contains(expected)) << expected.toStdString();
}

// kill, Ctrl+C and a closed terminal end the program as File > Exit does: the
// profile is saved, the single-instance lock and socket are gone, and the exit
// is a normal one.
TEST(SingleInstanceStart, SignalsEndItAsFileExitDoes)
{
    const struct {
        const char* name;
        int signal;
        QStringList arguments;
    } cases[] = {
        { "SIGTERM", SIGTERM, {} },
        { "SIGINT", SIGINT, {} },
        { "SIGHUP in the tray", SIGHUP, { "/Minimize" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ProgramRun run(dir);
        const QString hivePath = QDir(dir.path()).filePath("hives/HKLM.reg");
        QFile hive(hivePath);
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        const QByteArray rootOnly = "Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
                                    "\"LastProfile\"=\"ab\"\r\n"
                                    "\"Profiles\"=\"ab\"\r\n\r\n";
        hive.write(rootOnly);
        hive.close();
        QProcess first;
        first.setProcessEnvironment(run.environment());
        // A signal ignored by whoever started the tests (nohup, a background
        // job) would stay ignored in the program, as it should: start it as a
        // terminal does, with each signal's default.
        first.setChildProcessModifier([] {
            for (const int s : { SIGTERM, SIGINT, SIGHUP })
                ::signal(s, SIG_DFL);
        });
        first.start(kProgram, c.arguments);
        ASSERT_TRUE(first.waitForStarted(5000));
        const std::unique_ptr<QProcess, void (*)(QProcess*)> stopper(&first, [](QProcess* p) { stop(*p); });
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(run.socketPath()); }, 15000));
        // A later start is answered from the running program's event loop: it is up.
        QProcess later;
        later.setProcessEnvironment(run.environment());
        later.start(kProgram, {});
        ASSERT_TRUE(later.waitForFinished(25000));
        QByteArray said;
        ASSERT_TRUE(waitFor(
            [&] {
                first.waitForReadyRead(50);
                said += first.readAllStandardError();
                return said.contains("test hook: instance started");
            },
            15000))
            << said.toStdString();
        // Start-up may store the profile already: take it away, so that what is
        // there after the end was saved by the end.
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hive.write(rootOnly);
        hive.close();

        ASSERT_EQ(::kill(pid_t(first.processId()), c.signal), 0);
        ASSERT_TRUE(first.waitForFinished(15000));
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        QFile after(hivePath);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        const QByteArray saved = after.readAll();
        EXPECT_TRUE(saved.contains("[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora\\Profile\\ab]"))
            << saved.toStdString();
        EXPECT_FALSE(QFileInfo::exists(run.socketPath()));
        EXPECT_EQ(QDir(QDir(dir.path()).filePath("run/vellora-instance")).entryList(QDir::Files | QDir::System),
            QStringList {});
    }
}

// --help and --version are answered without a display (over ssh, in a
// script): printed on standard output, status 0, nothing on standard error.
TEST(ProgramCommandLine, HelpAndVersionNeedNoDisplay)
{
    QTemporaryDir dir;
    ProgramRun run(dir);
    QProcessEnvironment e = run.environment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR" })
        e.remove(name);
    const struct {
        const char* argument;
        QByteArray starts;
    } cases[] = {
        { "--help", "Usage: vellora [/Minimize | /ShortCut]\n" },
        { "--version", "vellora " VELLORA_FILE_VERSION "\n" },
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(kProgram, { c.argument });
        ASSERT_TRUE(p.waitForFinished(15000)) << c.argument;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.argument;
        EXPECT_EQ(p.exitCode(), 0) << c.argument;
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_TRUE(out.startsWith(c.starts)) << c.argument << ": " << out.toStdString();
        EXPECT_EQ(p.readAllStandardError(), QByteArray()) << c.argument;
    }
}

// A signal while the first start's box is open ("Please type your initials",
// shown before the window is up) ends the program as File > Exit does: the box
// closes, the exit is a normal one and the single-instance files are gone.
TEST(SingleInstanceStart, ASignalWhileTheFirstStartBoxIsOpenEndsIt)
{
    QTemporaryDir dir;
    ProgramRun run(dir); // no profile stored: a first start
    QProcess first;
    first.setProcessEnvironment(run.environment());
    first.setChildProcessModifier([] {
        for (const int s : { SIGTERM, SIGINT, SIGHUP })
            ::signal(s, SIG_DFL);
    });
    first.start(kProgram, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    const std::unique_ptr<QProcess, void (*)(QProcess*)> stopper(&first, [](QProcess* p) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    });
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            first.waitForReadyRead(50);
            said += first.readAllStandardError();
            return said.contains("test hook: box shown: Please type your initials");
        },
        20000))
        << said.toStdString();
    ASSERT_TRUE(QFileInfo::exists(run.socketPath()));

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(15000)) << "still running after SIGTERM";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(run.socketPath()));
}

// Started without XDG_RUNTIME_DIR (cron, su, a service), neither program says
// Qt's "XDG_RUNTIME_DIR not set": they take a runtime folder of the user's own,
// here the one in the temporary folder, where the window keeps its instance socket.
TEST(ProgramStart, WithoutXdgRuntimeDirNeitherProgramWarns)
{
    if (QFileInfo(QString("/run/user/%1").arg(::geteuid())).isDir())
        GTEST_SKIP() << "this session has /run/user/" << ::geteuid() << ", which the programs would share";
    QTemporaryDir dir;
    ProgramRun run(dir);
    QDir(dir.path()).mkpath("tmp");
    QProcessEnvironment e = run.environment();
    e.remove("XDG_RUNTIME_DIR");
    e.insert("TMPDIR", QDir(dir.path()).filePath("tmp"));
    QFile hive(QDir(dir.path()).filePath("hives/HKLM.reg"));
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
    hive.write("Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
               "\"LastProfile\"=\"ab\"\r\n"
               "\"Profiles\"=\"ab\"\r\n\r\n");
    hive.close();

    QProcess window;
    window.setProcessEnvironment(e);
    window.start(kProgram, {});
    ASSERT_TRUE(window.waitForStarted(5000));
    const QDir temp(QDir(dir.path()).filePath("tmp"));
    const bool up = waitFor(
        [&] {
            for (const QString& runtime : temp.entryList({ "runtime-*" }, QDir::Dirs))
                if (QFileInfo::exists(
                        temp.filePath(runtime + QString("/vellora-instance/vellora-%1.socket").arg(::geteuid()))))
                    return true;
            return false;
        },
        15000);
    stop(window);
    EXPECT_TRUE(up) << "no instance socket in the runtime folder of the temporary folder";
    const QByteArray windowSaid = window.readAllStandardError();
    EXPECT_FALSE(windowSaid.contains("XDG_RUNTIME_DIR")) << windowSaid.toStdString();

    QProcess publisher;
    publisher.setProcessEnvironment(e);
    publisher.start(QStringLiteral(VELLORA_BUILD_DIR "/vellora-publish"), { "ab" });
    ASSERT_TRUE(publisher.waitForFinished(60000));
    const QByteArray publisherSaid = publisher.readAllStandardError();
    EXPECT_FALSE(publisherSaid.contains("XDG_RUNTIME_DIR")) << publisherSaid.toStdString();
    EXPECT_TRUE(publisherSaid.contains("vellora-publish")) << publisherSaid.toStdString();
}
