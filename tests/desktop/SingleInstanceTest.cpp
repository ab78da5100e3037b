/*
 * Checks that a later start hands its arguments to the running instance, and that this holds up
 * against crashes, silence, garbage and other users. Class Child starts this binary again with its
 * role in environment variables; the child's main test reads them, acts as guard or bare client
 * and reports lines on stdout, which the parent awaits one by one. Message encoding and the choice
 * of folder are tested directly in the parent process. Waiting for a child's RESULT line before
 * the next step is what puts the processes in a known order.
 */
#include "desktop/SingleInstance.h"
#include "base/Error.h"

#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// These tests start this same binary again, filtered to SingleInstanceChild.Run,
// to act as a running instance, as a later start, or as a bare socket client.
// The child is steered by environment variables and reports on stdout:
//   VELLORA_SI_CHILD   "guard" or "raw"
//   VELLORA_SI_FOLDER  folder for the guard ("" = the user's default)
//   VELLORA_SI_WAIT_MS both waits of a later start
//   VELLORA_SI_ARGS    the arguments, a JSON array
//   VELLORA_SI_SOCKET  the socket a "raw" child connects to
// A running child answers "ping" on stdin with PONG and ends on "quit" or at EOF.

using namespace std::chrono_literals;

namespace {

// The same number is written out in the setpriv options and in the expected socket names, so these
// have to change together.
constexpr uid_t kNobody = 65534;

// JSON carries blanks, non-ASCII and empty lists unharmed through the environment and stdout. The
// compact form has no line breaks, so one list stays one line for Child::line.
QByteArray jsonOf(const QStringList& list)
{
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

// Text that is not a JSON array gives an empty list, so an unset variable means no arguments.
QStringList listOf(const QByteArray& json)
{
    QStringList list;
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array())
        list << v.toString();
    return list;
}

// Stdout is a pipe here and would be buffered in full. Without the flush the parent would wait for
// a line that the child has already written.
void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Builds a message as it travels: the payload size in four big-endian bytes, then the payload.
// Unlike encodeMessage it takes the payload as given, so tests can send malformed ones.
QByteArray frame(const QByteArray& payload)
{
    char prefix[4];
    qToBigEndian<quint32>(quint32(payload.size()), prefix);
    return QByteArray(prefix, 4) + payload;
}

// A prefix by itself, to announce a length that the bytes after it need not match.
QByteArray lengthPrefix(quint32 length)
{
    char prefix[4];
    qToBigEndian<quint32>(length, prefix);
    return QByteArray(prefix, 4);
}

// One argument as the payload carries it: a 2-byte length and the bytes.
QByteArray field(const QByteArray& bytes)
{
    char length[2];
    qToBigEndian<quint16>(quint16(bytes.size()), length);
    return QByteArray(length, 2) + bytes;
}

// The exit code tells the parent how the start went: 2 for an error, 0 for a hand-over, 10 for an
// instance that ran and was then asked to end.
int runGuardChild()
{
    bool ok = false;
    const int waitMs = qEnvironmentVariableIntValue("VELLORA_SI_WAIT_MS", &ok);
    // An unset or unreadable number falls back to ten seconds.
    const auto wait = ok ? std::chrono::milliseconds(waitMs) : std::chrono::milliseconds(10s);
    const QStringList arguments = listOf(qgetenv("VELLORA_SI_ARGS"));
    {
        // The guard lives in an inner block, so its destructor has run before ENDED is printed.
        SingleInstanceGuard guard(qEnvironmentVariable("VELLORA_SI_FOLDER"), wait, wait);
        SingleInstanceGuard::StartResult result;
        try {
            result = guard.start(arguments);
        } catch (const Error& e) {
            say("RESULT error " + e.message().toUtf8());
            return 2;
        }
        if (result == SingleInstanceGuard::StartResult::HandedOver) {
            say("RESULT handed-over");
            return 0;
        }
        // Printed after start has returned, so a parent that has read this line can send later
        // starts. It also carries the socket path, which one test compares.
        say("RESULT running " + guard.socketPath().toUtf8());

        QEventLoop loop;
        QObject::connect(&guard, &SingleInstanceGuard::instanceStarted,
            [](const QStringList& taken) { say("ARGS " + jsonOf(taken)); });
        // Stdin is watched by the same event loop that serves the guard. A blocking read would
        // keep hand-overs from being handled.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // At end of file n is 0 and on an error it is -1. A negative size would make
            // QByteArray look for a terminating zero in the unfilled buffer.
            const QByteArray text(buffer, n > 0 ? n : 0);
            // End of input counts as "quit", so the child also ends when its parent dies. One read
            // may hold several lines and gives one PONG at most, which is why a test should await
            // the answer before it pings again.
            if (n <= 0 || text.contains("quit"))
                loop.quit();
            else if (text.contains("ping"))
                say("PONG");
        });
        // Never outlive a test that forgot us.
        QTimer::singleShot(60s, &loop, &QEventLoop::quit);
        loop.exec();
    }
    say("ENDED");
    return 10;
}

// Talks to the socket without a guard. The exit code is 0 whatever happens; the RAW line tells
// whether the connection was refused, acknowledged or left unanswered.
int runRawChild()
{
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("VELLORA_SI_SOCKET"));
    if (!socket.waitForConnected(3000)) {
        say("RAW refused");
        return 0;
    }
    socket.write(SingleInstanceGuard::encodeMessage(listOf(qgetenv("VELLORA_SI_ARGS"))));
    socket.waitForBytesWritten(3000);
    // Just the acknowledging byte counts. A timeout, a closed connection or a different byte is
    // reported as no-ack.
    const bool acked = socket.waitForReadyRead(3000) && socket.read(1) == QByteArray(1, SingleInstanceGuard::kAck);
    say(acked ? "RAW acked" : "RAW no-ack");
    return 0;
}

// One started copy of this binary in child mode.
class Child {
public:
    // Tests fill this with designated initializers, which have to follow the order of the fields.
    struct Options {
        // Empty lets the child's guard choose its default folder, except in startRunning, which
        // puts the folder of the test here.
        QString folder {};
        QStringList arguments {};
        int waitMs = 10000;
        // Besides "guard" and "raw", another non-empty word makes the child exit with 0 at once,
        // which serves to probe whether the binary can be run.
        QString mode = QStringLiteral("guard");
        QString socket {};
        bool asNobody = false;
        QString runtimeDir {}; // XDG_RUNTIME_DIR and HOME of the child, when set
    };

    // Starts the process without waiting for it. If it could not be started, line gives nothing
    // and finish gives -1.
    explicit Child(const Options& options)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELLORA_SI_CHILD"), options.mode);
        env.insert(QStringLiteral("VELLORA_SI_FOLDER"), options.folder);
        env.insert(QStringLiteral("VELLORA_SI_WAIT_MS"), QString::number(options.waitMs));
        env.insert(QStringLiteral("VELLORA_SI_ARGS"), QString::fromUtf8(jsonOf(options.arguments)));
        env.insert(QStringLiteral("VELLORA_SI_SOCKET"), options.socket);
        // HOME moves along and XDG_CONFIG_HOME goes, so that no fallback leads the child to
        // folders of the user who runs the tests.
        if (!options.runtimeDir.isEmpty()) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), options.runtimeDir);
            env.insert(QStringLiteral("HOME"), options.runtimeDir);
            env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        }
        m_process.setProcessEnvironment(env);
        QStringList args { QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=SingleInstanceChild.Run") };
        QString program = args.takeFirst();
        // setpriv becomes the program and this binary its argument: the options come first, then
        // the path, then the test filter. Clearing the groups matters because the child would
        // otherwise keep the supplementary groups of root.
        if (options.asNobody) {
            args.prepend(program);
            args = QStringList {
                QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")
            } + args;
            program = QStringLiteral("setpriv");
        }
        m_process.start(program, args);
    }

    // Ends the child gently before force is used. A child stopped by SIGSTOP is woken first, as it
    // could not notice the end of its input while stopped.
    ~Child()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        // A guard child takes the closed input as "quit" and gets to run its guard's destructor.
        // Killing it would skip that, so it waits until five seconds have passed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // The rest of the next stdout line that begins with prefix.
    std::optional<QByteArray> line(const QByteArray& prefix, int timeoutMs = 20000)
    {
        // One deadline covers the whole search, however many other lines arrive meanwhile.
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_out += m_process.readAllStandardOutput();
            qsizetype end;
            // Lines that do not match are passed over for good, among them the ones gtest prints
            // itself. Callers must therefore ask in the order of output. With the prefix "RESULT
            // ", the line "RESULT handed-over" returns "handed-over"; a line without its end stays
            // in m_out until the rest arrives.
            while ((end = m_out.indexOf('\n', m_pos)) >= 0) {
                const QByteArray text = m_out.mid(m_pos, end - m_pos);
                m_pos = end + 1;
                if (text.startsWith(prefix))
                    return text.mid(prefix.size());
            }
            if (deadline.hasExpired())
                return std::nullopt;
            // A false result means either that time ran out or that the process ended. In the
            // second case, with nothing left to read, the search stops early instead of using up
            // the deadline.
            if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                if (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)
                    return std::nullopt;
        }
    }

    void send(const QByteArray& text)
    {
        m_process.write(text + '\n');
        m_process.waitForBytesWritten(5000);
    }

    // Exit code, or -1 when it did not end in time.
    int finish(int timeoutMs = 30000)
    {
        if (!m_process.waitForFinished(timeoutMs))
            return -1;
        // A child that crashed also gives -1, so it cannot be mistaken for one that returned a
        // code.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // Returns the output from the very start, including what line has already passed over, and
    // does not move the reading position. That makes it fit for checking that something was never
    // printed.
    QByteArray allOutput()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }
    QByteArray errors() { return m_process.readAllStandardError(); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
    qsizetype m_pos = 0;
};

// Each test gets its own temporary folder, so locks and sockets of one test cannot meet those of
// another.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Only names the folder. The first guard started there has to create it, which lets a test
    // check the permissions it gets.
    QString folder() const { return m_dir.path() + QStringLiteral("/instance"); }

    // Starts a running instance in folder() and waits until it listens.
    std::unique_ptr<Child> startRunning(Child::Options options = {})
    {
        if (options.folder.isEmpty())
            options.folder = folder();
        auto child = std::make_unique<Child>(options);
        // This wait makes sure that a hand-over begun afterwards finds an instance. A failed start
        // is recorded as a test failure, but the child is returned all the same.
        const auto result = child->line("RESULT ");
        EXPECT_TRUE(result && result->startsWith("running ")) << (result ? result->constData() : "no result") << "\n"
                                                              << child->errors().constData();
        return child;
    }

    // A later start in folder(); expects it to hand over and end with code 0.
    void handOver(const QStringList& arguments, const QString& folderPath = {})
    {
        Child second({ .folder = folderPath.isEmpty() ? folder() : folderPath, .arguments = arguments });
        // A missing line compares unequal as well, so a child that died without a word fails here
        // and its error output is shown.
        EXPECT_EQ(second.line("RESULT "), QByteArray("handed-over")) << second.errors().constData();
        EXPECT_EQ(second.finish(), 0);
    }

    QTemporaryDir m_dir;
};

// Switching to another user takes root, so elsewhere the test that depends on it is skipped.
bool setprivUsable()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// A private folder that belongs to the unprivileged user.
QString folderForNobody(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    // Created by root and then given away. An empty result means that the owner could not be
    // changed, and callers assert against it.
    QDir().mkpath(path);
    if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
        return {};
    return path;
}

} // namespace

// The child side of every test below; does nothing in an ordinary run.
TEST(SingleInstanceChild, Run)
{
    const QByteArray mode = qgetenv("VELLORA_SI_CHILD");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only when started by the single-instance tests";
    const int code = mode == "raw" ? runRawChild() : mode == "guard" ? runGuardChild() : 0;
    std::fflush(stdout);
    // Leaves at once, so gtest neither prints a summary nor replaces the exit code the parent
    // looks at. _Exit need not flush stdio, hence the flush before it.
    std::_Exit(code);
}

TEST(SingleInstanceMessage, EncodesLengthPrefixedUtf8)
{
    // The size is given because the literal holds zero bytes. The payload takes 10 bytes: 1 for
    // the count, 2 + 2 for "ab" and 2 + 3 for the second text, whose first letter needs two bytes
    // in UTF-8. With the 4-byte prefix that makes 14.
    const QByteArray expected("\x00\x00\x00\x0A"
                              "\x02"
                              "\x00\x02"
                              "ab"
                              "\x00\x03"
                              "\xC3\xA9!",
        14);
    EXPECT_EQ(SingleInstanceGuard::encodeMessage({ "ab", QString::fromUtf8("é!") }), expected);
    EXPECT_EQ(SingleInstanceGuard::encodeMessage({}), QByteArray("\x00\x00\x00\x01\x00", 5));
    // decodePayload expects the payload without the four bytes of the length prefix.
    EXPECT_EQ(SingleInstanceGuard::decodePayload(expected.mid(4)), QStringList({ "ab", QString::fromUtf8("é!") }));
    // A leading byte-order mark is part of the argument, not dropped.
    EXPECT_EQ(SingleInstanceGuard::decodePayload("\x01" + field("\xEF\xBB\xBFx")),
        QStringList({ QString(QChar(0xFEFF)) + QLatin1Char('x') }));
}

TEST(SingleInstanceMessage, RejectsMalformedPayloads)
{
    // Eleven well-formed fields behind a matching count, so the number of arguments is the one
    // thing wrong.
    QByteArray elevenArguments("\x0B");
    for (int i = 0; i < 11; ++i)
        elevenArguments += field("a");
    const struct {
        const char* name;
        QByteArray payload;
    } cases[] = {
        { "empty", QByteArray() },
        { "eleven arguments", elevenArguments },
        { "count larger than the fields", "\x02" + field("a") },
        { "field longer than the payload", QByteArray("\x01\x00\x09", 3) + "abc" },
        { "half a length", QByteArray("\x01\x00", 2) },
        { "bytes after the last field", "\x01" + field("a") + "z" },
        { "invalid UTF-8", "\x01" + field("\xC3\x28") },
        { "argument of 301 characters", "\x01" + field(QByteArray(301, 'x')) },
        { "larger than any message", "\x01" + field(QByteArray(SingleInstanceGuard::kMaxPayload, 'x')) },
    };
    // Each payload must be refused as a whole, with no partial list. "\x01\x00\x09" followed by
    // "abc", for example, promises nine bytes and holds three.
    for (const auto& c : cases)
        EXPECT_FALSE(SingleInstanceGuard::decodePayload(c.payload).has_value()) << c.name;
}

TEST(SingleInstanceMessage, CutsToTenArgumentsOf300Characters)
{
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QString::number(i);
    // Puts an overlong text among the ten that are kept, so both limits are tested on one list.
    eleven[2] = QString(400, QLatin1Char('x'));
    QStringList expected = eleven.mid(0, 10);
    expected[2] = QString(300, QLatin1Char('x'));
    EXPECT_EQ(SingleInstanceGuard::cutArguments(eleven), expected);

    // A character outside the BMP on the boundary is dropped whole, never halved.
    const QString tree = QString::fromUtf8("🎄");
    // The tree takes two UTF-16 units, so 299 + 2 would pass the limit of 300. It goes entirely,
    // together with what follows.
    EXPECT_EQ(SingleInstanceGuard::cutArguments({ QString(299, QLatin1Char('a')) + tree + QLatin1Char('b') }),
        QStringList({ QString(299, QLatin1Char('a')) }));
    // 298 + 2 is exactly 300, so the tree stays and only the "b" is cut.
    EXPECT_EQ(SingleInstanceGuard::cutArguments({ QString(298, QLatin1Char('a')) + tree + QLatin1Char('b') }),
        QStringList({ QString(298, QLatin1Char('a')) + tree }));
}

TEST_F(SingleInstanceTest, SecondStartHandsOverItsArgumentsAndEnds)
{
    auto running = startRunning();

    // The folder is created private; the socket is open to this user only.
    struct stat st { };
    // lstat does not follow links, so a link in place of the folder or the socket would be
    // noticed.
    ASSERT_EQ(::lstat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const QString socket = folder() + QLatin1Char('/') + SingleInstanceGuard::identity() + QStringLiteral(".socket");
    ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_TRUE(QFileInfo::exists(folder() + QLatin1Char('/') + SingleInstanceGuard::identity() + ".lock"));
    // The name joins the program name and the effective user ID. A child runs the same binary as
    // the same user and so arrives at the same lock and socket names as the test.
    EXPECT_EQ(SingleInstanceGuard::identity(), "vellora_tests-" + QString::number(::geteuid()));

    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << "arg" + QString::number(i);
    eleven[4] = QString(400, QLatin1Char('y'));
    QStringList tenCut = eleven.mid(0, 10);
    tenCut[4] = QString(300, QLatin1Char('y'));

    const struct {
        const char* name;
        QStringList given;
        QStringList taken;
    } cases[] = {
        { "no arguments", {}, {} },
        { "the shortcut switch", { "/ShortCut" }, { "/ShortCut" } },
        { "spaces and non-ASCII kept",
            { "/Minimize", "two words", QString::fromUtf8("Zürich €"), QString::fromUtf8("🎄") },
            { "/Minimize", "two words", QString::fromUtf8("Zürich €"), QString::fromUtf8("🎄") } },
        { "eleven arguments, one of 400 characters", eleven, tenCut },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // handOver returns after the later start has ended, so the ARGS line read next belongs to
        // this case. A start without arguments must be announced too, with an empty list.
        handOver(c.given);
        const auto taken = running->line("ARGS ");
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(listOf(*taken), c.taken);
    }
}

TEST_F(SingleInstanceTest, LockOfAKilledInstanceIsTakenOver)
{
    {
        auto killed = startRunning();
        killed->process().kill(); // SIGKILL: nothing is cleaned up
        ASSERT_TRUE(killed->process().waitForFinished(10000));
    }
    const QString base = folder() + QLatin1Char('/') + SingleInstanceGuard::identity();
    // The leftovers are asserted first, because without them the takeover below would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(base + ".lock"));
    ASSERT_TRUE(QFileInfo::exists(base + ".socket"));

    // No one answers at the old socket, and the successor has to run regardless.
    auto successor = startRunning({ .waitMs = 2000 });
    handOver({ "after the crash" });
    const auto taken = successor->line("ARGS ");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(listOf(*taken), QStringList({ "after the crash" }));
}

TEST_F(SingleInstanceTest, SilentInstanceIsTakenOverAndLeavesItsSuccessorAlone)
{
    auto silent = startRunning();
    const pid_t silentPid = pid_t(silent->process().processId());
    // A stopped process still holds its lock and its socket, unlike a killed one, so the later
    // start cannot simply find the owner gone.
    ASSERT_EQ(::kill(silentPid, SIGSTOP), 0);

    // Its socket still accepts, but it never answers: the later start gives up
    // after its short waits and runs itself.
    auto successor = startRunning({ .arguments = { "given up" }, .waitMs = 300 });

    // Woken again, the old instance must neither raise the abandoned hand-over
    // nor, on its way out, delete its successor's lock and socket.
    ASSERT_EQ(::kill(silentPid, SIGCONT), 0);
    // Each PONG shows that the event loop of the woken instance has turned. After three rounds it
    // has had its chance to take up the abandoned connection before the output is checked.
    for (int i = 0; i < 3; ++i) {
        silent->send("ping");
        ASSERT_TRUE(silent->line("PONG").has_value());
    }
    silent->send("quit");
    // Code 10 means it ended the ordinary way, with its guard destroyed, which is when it could
    // have removed files that are no longer its own.
    EXPECT_EQ(silent->finish(), 10);
    EXPECT_FALSE(silent->allOutput().contains("ARGS ")) << silent->allOutput().constData();

    EXPECT_TRUE(QFileInfo::exists(folder() + QLatin1Char('/') + SingleInstanceGuard::identity() + ".lock"));
    // The lock file merely existing would not show that the socket is still the successor's; a
    // completed hand-over does.
    handOver({ "to the successor" });
    const auto taken = successor->line("ARGS ");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(listOf(*taken), QStringList({ "to the successor" }));
}

TEST_F(SingleInstanceTest, GarbageOnTheSocketIsIgnored)
{
    auto running = startRunning();
    const QString socketPath = folder() + QLatin1Char('/') + SingleInstanceGuard::identity() + ".socket";

    // A client that says something and then nothing: it must not hold up others.
    QLocalSocket idle;
    idle.connectToServer(socketPath);
    ASSERT_TRUE(idle.waitForConnected(5000));
    idle.write("hello");
    idle.waitForBytesWritten(5000);

    // The first cases are wrong in the prefix, where a text line has its first four letters read
    // as a length. The last two have a correct prefix and fail when the payload is decoded.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "oversized length prefix", lengthPrefix(0xFFFFFFFFu) + "xx" },
        { "one byte beyond the largest message", lengthPrefix(SingleInstanceGuard::kMaxPayload + 1) },
        { "zero length", lengthPrefix(0) + "x" },
        { "text line", "GET / HTTP/1.0\r\n\r\n" },
        { "eleven arguments", frame("\x0B" + field("a")) },
        { "invalid UTF-8", frame("\x01" + field("\xFF\xFE")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalSocket client;
        client.connectToServer(socketPath);
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(c.bytes);
        client.waitForBytesWritten(5000);
        // Dropped without an answer.
        while (client.state() == QLocalSocket::ConnectedState && client.bytesAvailable() == 0)
            if (!client.waitForReadyRead(10000))
                break;
        // An acknowledgement would show up here as a byte. The next check also catches the loop
        // above giving up on a connection that was never closed.
        EXPECT_EQ(client.readAll(), QByteArray());
        EXPECT_NE(client.state(), QLocalSocket::ConnectedState);
    }

    handOver({ "real one" });
    const auto taken = running->line("ARGS ");
    ASSERT_TRUE(taken.has_value());
    // line returns the first ARGS line since the start, so this also shows that none of the
    // garbage was announced as a start.
    EXPECT_EQ(listOf(*taken), QStringList({ "real one" }));

    // The idle client is dropped after its short time.
    if (idle.state() == QLocalSocket::ConnectedState) {
        EXPECT_TRUE(idle.waitForDisconnected(10000));
    }
    EXPECT_EQ(idle.readAll(), QByteArray());
}

TEST_F(SingleInstanceTest, AnotherUsersStartNeverReachesThisUsersInstance)
{
    if (!setprivUsable())
        GTEST_SKIP() << "needs root and setpriv to start a second user's instance";
    {
        // A mode that is neither "guard" nor "raw" exits with 0, so another result means that the
        // binary is out of reach for that user.
        Child probe({ .mode = "none", .asNobody = true });
        if (probe.finish() != 0)
            GTEST_SKIP() << "the unprivileged user cannot run the test binary here: " << probe.errors().constData();
    }
    // The other user may pass through our temporary folder, not into what we keep there.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
    auto running = startRunning();
    const QString socketPath = folder() + QLatin1Char('/') + SingleInstanceGuard::identity() + ".socket";

    // The other user's own start, with its runtime folder elsewhere, runs on its own.
    const QString theirRuntime = folderForNobody(m_dir, "their-runtime");
    ASSERT_FALSE(theirRuntime.isEmpty());
    {
        // The empty folder makes the child pick its default, which lies below the runtime folder
        // handed to it.
        Child theirs({ .folder = "", .arguments = { "theirs" }, .asNobody = true, .runtimeDir = theirRuntime });
        const auto result = theirs.line("RESULT ");
        ASSERT_TRUE(result.has_value()) << theirs.errors().constData();
        EXPECT_EQ(*result, "running " + theirRuntime.toUtf8() + "/vellora-instance/vellora_tests-65534.socket");
        theirs.send("quit");
        EXPECT_EQ(theirs.finish(), 10);
    }
    // Pointed at our folder, it refuses the folder.
    {
        // The short waits keep the test quick should the child wait for an answer instead of
        // refusing.
        Child intruder({ .folder = folder(), .arguments = { "intruder" }, .waitMs = 500, .asNobody = true });
        const auto result = intruder.line("RESULT ");
        ASSERT_TRUE(result.has_value()) << intruder.errors().constData();
        EXPECT_TRUE(result->startsWith("error ")) << result->constData();
        EXPECT_EQ(intruder.finish(), 2);
    }
    // A bare client of that user cannot even connect.
    {
        Child raw({ .arguments = { "raw" }, .mode = "raw", .socket = socketPath, .asNobody = true });
        EXPECT_EQ(raw.line("RAW "), QByteArray("refused"));
        EXPECT_EQ(raw.finish(), 0);
    }
    handOver({ "ours" });
    const auto taken = running->line("ARGS ");
    ASSERT_TRUE(taken.has_value());
    // This being the first ARGS line shows that neither "theirs" nor "intruder" nor "raw" reached
    // the instance.
    EXPECT_EQ(listOf(*taken), QStringList({ "ours" }));

    // The other way round: root passes the file permissions, but the instance
    // checks who is calling and ignores a stranger.
    const QString nobodyFolder = folderForNobody(m_dir, "nobody-instance");
    ASSERT_FALSE(nobodyFolder.isEmpty());
    auto nobodys = startRunning({ .folder = nobodyFolder, .asNobody = true });
    {
        QLocalSocket stranger;
        stranger.connectToServer(nobodyFolder + "/vellora_tests-65534.socket");
        ASSERT_TRUE(stranger.waitForConnected(5000));
        stranger.write(SingleInstanceGuard::encodeMessage({ "stranger" }));
        stranger.waitForBytesWritten(5000);
        // Both outcomes pass: silence until the timeout, or a connection closed without a byte.
        EXPECT_FALSE(stranger.waitForReadyRead(5000) && stranger.bytesAvailable() > 0);
    }
    {
        // The instance still serves a start by its own user, so the stranger was turned away for
        // who it is.
        Child theirSecond({ .folder = nobodyFolder, .arguments = { "their second start" }, .asNobody = true });
        EXPECT_EQ(theirSecond.line("RESULT "), QByteArray("handed-over")) << theirSecond.errors().constData();
        EXPECT_EQ(theirSecond.finish(), 0);
    }
    const auto theirsTaken = nobodys->line("ARGS ");
    ASSERT_TRUE(theirsTaken.has_value());
    EXPECT_EQ(listOf(*theirsTaken), QStringList({ "their second start" }));
}

TEST(SingleInstanceFolder, UnsafeFoldersAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.path() + "/real";
    ASSERT_TRUE(QDir().mkpath(real));
    // The link leads to a folder that would be fine by itself, so it is refused for being a link.
    ASSERT_TRUE(QFile::link(real, dir.path() + "/link"));
    QFile file(dir.path() + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList refused { dir.path() + "/link", dir.path() + "/file" };
    // Giving a folder to another user takes root, so this case is added when the rights allow it.
    if (::geteuid() == 0) {
        const QString foreign = dir.path() + "/foreign";
        ASSERT_TRUE(QDir().mkpath(foreign));
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), kNobody, kNobody), 0);
        refused << foreign;
    }
    for (const QString& path : refused) {
        SingleInstanceGuard guard(path);
        // A refused folder must throw from start, not from the constructor, and leave the guard
        // not running.
        EXPECT_THROW(guard.start({}), Error) << path.toStdString();
        EXPECT_FALSE(guard.isRunning());
    }

    // Our own folder, too open, is made private and used.
    const QString open = dir.path() + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    SingleInstanceGuard guard(open);
    EXPECT_EQ(guard.start({}), SingleInstanceGuard::StartResult::Running);
    struct stat st { };
    ASSERT_EQ(::lstat(QFile::encodeName(open).constData(), &st), 0);
    // The guard itself has narrowed 0755 to 0700; nothing in the test does.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SingleInstanceFolder, RuntimeFolderElseConfigFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // These variables belong to the whole test process, so their values are kept and put back at
    // the end for the tests that follow.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString runtime = dir.path() + "/runtime";
    const QString config = dir.path() + "/config";
    QDir().mkpath(runtime);
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The subfolder is only named, so neither call needs it to exist. The runtime folder above it
    // was created by this user, which makes it acceptable.
    EXPECT_EQ(SingleInstanceGuard::defaultFolder(), runtime + "/vellora-instance");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceGuard::defaultFolder(), config + "/vellora-instance");
    if (::geteuid() == 0) {
        // Someone else's runtime folder is not ours to use.
        const QString foreign = dir.path() + "/foreign";
        QDir().mkpath(foreign);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), kNobody, kNobody), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(foreign));
        EXPECT_EQ(SingleInstanceGuard::defaultFolder(), config + "/vellora-instance");
    }

    // A variable that was not set is removed again, since setting it to an empty value would be a
    // different state.
    if (oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
