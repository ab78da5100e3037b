// One publish pass of 373 files of 8 KB onto the previous set, through a
// proxy that adds a 20 ms round trip, as the upload does it (a hidden
// temporary name renamed over each file, stale files deleted last): over 2, 4
// and 8 connections, over FTP and over FTP with TLS, beside lftp's
// "mirror -R" of the same folder serially and with --parallel=4 and 8, all in
// one run, medians of three rounds. Before each round every file is touched,
// so that lftp sends each again as the pass does. Goals: 2 connections at most
// 0.55 of serial lftp, 4 and 8 at most lftp's time with as many connections,
// TLS at most 1.1 of plain FTP with as many connections.
//
// Needs proftpd with mod_tls, lftp and /usr/bin/python3 (scripts/install-deps);
// it runs for several minutes. Run: build-bench/bench/bench_secure_upload
// [rounds] (3 by default).
#include "base/StatusSink.h"
#include "net/ftp/FtpClient.h"
#include "publish/FtpUpload.h"
#include "support/LoopbackPort.h"
#include "support/SecureTestServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <sys/time.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Pages and images together make the 373 staged files that both arrival checks start from.
constexpr int kPages = 360;
constexpr int kImages = 13;
// Per server: the two servers take adjoining runs, so main looks for 128 free ports in a row.
constexpr int kPassivePorts = 64;
// Clients connect here using the servers' own port numbers, so each of those numbers must also be
// free on this address for the proxy to listen on.
const char* const kProxyAddress = "127.0.0.2";

// Tries to bind the port and releases it at once, so the answer holds for that moment only. If no
// socket can be made, the bind fails and the port counts as taken.
bool portFree(const char* address, int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &a.sin_addr);
    a.sin_port = htons(quint16(port));
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return free;
}

// A run of ports free on both loopback addresses, for the passive data connections.
int freePortRun(int length)
{
    for (int tries = 0; tries < 200; ++tries) {
        // Starts between 20000 and 59999. With 128 ports the last is at most 60126, inside the
        // valid range.
        const int first = 20000 + int(QRandomGenerator::global()->bounded(40000));
        bool free = true;
        for (int p = first; p < first + length && free; ++p)
            free = portFree("127.0.0.1", p) && portFree(kProxyAddress, p);
        if (free)
            return first;
    }
    // 0 means no run was found in 200 tries; main tests for it before using the servers.
    return 0;
}

// Creates missing parent folders, which is how ab, zun and zunlocal come into being, and replaces
// a file already there.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// The program folder as the upload expects it: staged files in ab beside the two template folders.
// It is removed from disk with the object.
struct Program {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/"); }
    Program()
    {
        for (int i = 0; i < kPages + kImages; ++i) {
            // Index 359 gives d359.htm, the last page, and index 360 gives img00.gif, the first
            // image.
            const QString name = i < kPages ? QStringLiteral("d%1.htm").arg(i, 3, 10, QLatin1Char('0'))
                                            : QStringLiteral("img%1.gif").arg(i - kPages, 2, 10, QLatin1Char('0'));
            QByteArray bytes = "BEGIN " + name.toUtf8() + "\n";
            // Pads to exactly 8192 bytes. For d000.htm the first line takes 15 bytes and the
            // ending 5, leaving 8172 fillers.
            bytes += QByteArray(8192 - bytes.size() - 5, 'x') + "\nEND\n";
            writeBytes(folder() + QStringLiteral("ab/") + name, bytes);
        }
        writeBytes(folder() + QStringLiteral("zun/index.htm"), "shared entry page");
        writeBytes(folder() + QStringLiteral("zunlocal/index.htm"), "user folder guard");
    }
};

// Times one upload and returns the seconds even when it failed, printing a line in that case. dir
// must end with a slash, because zun/ab is appended to it directly.
double ourPass(const Program& program, const ProftpdServer& server, int security, int connections, const QString& dir)
{
    FtpUploadSettings s;
    s.hostName = QString::fromLatin1(kProxyAddress);
    s.userName = server.userName();
    s.password = server.password();
    s.port = server.port();
    s.uploadDir = dir;
    s.initials = QStringLiteral("ab");
    s.stagingFolder = program.folder() + QStringLiteral("ab/");
    s.programDir = program.folder();
    s.versionText = QStringLiteral("bench");
    s.security = security;
    s.serverKey = server.pin();
    s.connections = connections;
    FtpUploadHooks hooks;
    // QDir matches "*.*" only against names containing a dot, so that mask is widened to "*" to
    // list every file.
    hooks.listFiles = [](const QString& folder, const QString& mask) {
        return QDir(folder).entryList(
            { mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    };
    RecordingStatusSink sink;
    FtpClient ftp;
    QElapsedTimer timer;
    // Started after the client is built, so only UploadByFtp is measured; the files are counted
    // after the time is taken.
    timer.start();
    const FtpUploadOutcome outcome = UploadByFtp(ftp, s, sink, hooks);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int arrived = int(QDir(server.localPath(dir + QStringLiteral("zun/ab"))).entryList(QDir::Files).size());
    // One file more than the staged 373 is expected in the user's folder, so a full pass leaves
    // 374.
    if (outcome.end != FtpUploadOutcome::End::Complete || arrived != kPages + kImages + 1)
        std::printf("  (%s: %d files arrived)\n", qPrintable(dir), arrived);
    return seconds;
}

// The time covers starting the lftp process and logging in as well as the transfer. As in ourPass,
// a failure is printed and the time still returned.
double lftpPass(const Program& program, const ProftpdServer& server, const QString& dir, int parallel)
{
    QElapsedTimer timer;
    timer.start();
    QProcess lftp;
    // A serial mirror gets no option at all; otherwise the trailing space separates it from the
    // folder that follows.
    const QString options = parallel > 1 ? QStringLiteral("--parallel=%1 ").arg(parallel) : QString();
    // The arguments go to lftp without a shell. TLS is turned off for the plain server, retries
    // are limited, and the closing quit lets the process end so that the wait below returns.
    lftp.start(QStringLiteral("lftp"),
        { QStringLiteral("-u"), server.userName() + QLatin1Char(',') + server.password(), QStringLiteral("-p"),
            QString::number(server.port()), QStringLiteral("-e"),
            QStringLiteral("set ftp:ssl-allow no; set net:max-retries 2; mirror -R --no-perms %1%2 %3; quit")
                .arg(options, program.folder() + QStringLiteral("ab"), dir),
            QString::fromLatin1(kProxyAddress) });
    // Waits up to ten minutes.
    lftp.waitForFinished(600000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int arrived = int(QDir(server.localPath(dir)).entryList(QDir::Files).size());
    // The mirror copies only the staging folder, so here the count is exactly 373, without the
    // extra file of ourPass.
    if (lftp.exitCode() != 0 || arrived != kPages + kImages)
        std::printf("  (lftp: exit %d, %d files arrived)\n", lftp.exitCode(), arrived);
    return seconds;
}

// Gives every staged file a new time, so that a mirror sends it again.
void touchAll(const Program& program, int round)
{
    const QString folder = program.folder() + QStringLiteral("ab/");
    // Each round is 60 seconds later than the one before, so the times differ even where a listing
    // shows only minutes. Access and modification time are set alike.
    const timeval times[2] = { { 1700000000 + round * 60, 0 }, { 1700000000 + round * 60, 0 } };
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        ::utimes(QFile::encodeName(folder + name).constData(), times);
}

// Takes a copy because sorting would lose the round order that main prints. An even count gives
// the upper middle value: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

// Starts both servers, then the proxy, then runs the rows round by round. Exit status 1 means the
// setup failed; a missed goal is only printed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each line as it is written, even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // One run is split in two: if it starts at 30000, the plain server gets 30000 to 30063 and the
    // TLS server 30064 to 30127.
    const int first = freePortRun(2 * kPassivePorts);
    ProftpdServer::Options plainOptions { ProftpdServer::Plain, 0, first, first + kPassivePorts - 1,
        QString::fromLatin1(kProxyAddress) };
    ProftpdServer::Options tlsOptions { ProftpdServer::ExplicitTls, 0, first + kPassivePorts,
        first + 2 * kPassivePorts - 1, QString::fromLatin1(kProxyAddress) };
    ProftpdServer plain(plainOptions);
    ProftpdServer tls(tlsOptions);
    if (first == 0 || !plain.isRunning() || !tls.isRunning()) {
        std::fprintf(stderr, "no servers: %s %s %s %s\n", qPrintable(plain.skipReason()), qPrintable(plain.errorText()),
            qPrintable(tls.skipReason()), qPrintable(tls.errorText()));
        return 1;
    }
    // freePortRun has tested the passive ports on both addresses, but the servers' control ports
    // are known only once they run, so they are tested here.
    if (!portFree(kProxyAddress, plain.port()) || !portFree(kProxyAddress, tls.port())) {
        std::fprintf(stderr, "a server port is taken on %s\n", kProxyAddress);
        return 1;
    }
    QProcess proxy;
    // The proxy gets both control ports and the whole passive run. Its delay of 10 ms counts in
    // each direction, which makes the 20 ms round trip.
    proxy.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(VELLORA_TEST_SUPPORT_DIR "/delay_proxy.py"), QStringLiteral("--ports"),
            QStringLiteral("%1,%2,%3-%4")
                .arg(plain.port())
                .arg(tls.port())
                .arg(first)
                .arg(first + 2 * kPassivePorts - 1),
            QStringLiteral("--delay-ms"), QStringLiteral("10"), QStringLiteral("--lifetime"), QStringLiteral("1800") });
    // No row may run before the proxy listens, so its first output line is awaited for up to 20
    // seconds.
    if (!proxy.waitForReadyRead(20000) || !proxy.readLine().startsWith("listening")) {
        std::fprintf(stderr, "the delay proxy did not start\n");
        return 1;
    }
    const Program program;
    // A missing, non-numeric, zero or negative argument gives 3 rounds.
    const int rounds = qMax(1, app.arguments().value(1).toInt() > 0 ? app.arguments().value(1).toInt() : 3);
    // Names after the rounds run only those rows: lftp1 lftp4 lftp8 ftp2 ftp4 ftp8 tls2 tls4 tls8.
    QStringList only = app.arguments().mid(2);
    // key is what the command line selects by, name is what the report prints, and seconds holds
    // the counted rounds only.
    struct Row {
        const char* key;
        const char* name;
        std::function<double(int round)> run;
        QList<double> seconds;
    };
    // The order of appending matters, because the ratios at the end go by index: 0 to 2 are lftp,
    // 3 to 5 FTP, 6 to 8 FTPS.
    QList<Row> rows;
    // The lambda copies parallel, as the loop variable is gone by the time it runs; program and
    // the servers are captured by reference and outlive the rows.
    for (const int parallel : { 1, 4, 8 })
        rows.append({ parallel == 1 ? "lftp1"
                : parallel == 4     ? "lftp4"
                                    : "lftp8",
            parallel == 1       ? "lftp mirror -R"
                : parallel == 4 ? "lftp mirror -R --parallel=4"
                                : "lftp mirror -R --parallel=8",
            [&, parallel](int) { return lftpPass(program, plain, QStringLiteral("/lftp%1").arg(parallel), parallel); },
            {} });
    for (const int connections : { 2, 4, 8 })
        rows.append({ connections == 2 ? "ftp2"
                : connections == 4     ? "ftp4"
                                       : "ftp8",
            connections == 2       ? "FTP, 2 connections"
                : connections == 4 ? "FTP, 4 connections"
                                   : "FTP, 8 connections",
            [&, connections](int) {
                // Each connection count has its own remote folder, so a row replaces the set it
                // sent in the previous round.
                return ourPass(
                    program, plain, FtpClient::secNone, connections, QStringLiteral("/ftp%1/").arg(connections));
            },
            {} });
    for (const int connections : { 2, 4, 8 })
        rows.append({ connections == 2 ? "tls2"
                : connections == 4     ? "tls4"
                                       : "tls8",
            connections == 2       ? "FTPS, 2 connections"
                : connections == 4 ? "FTPS, 4 connections"
                                   : "FTPS, 8 connections",
            [&, connections](int) {
                return ourPass(
                    program, tls, FtpClient::secExplicitTls, connections, QStringLiteral("/tls%1/").arg(connections));
            },
            {} });
    std::printf("%d files of 8 KB onto the previous set through a proxy adding a 20 ms round trip, "
                "medians of %d rounds\n",
        kPages + kImages, rounds);
    // Round 0 puts the previous set in place and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        // Once per round is enough, since each lftp row mirrors into a folder of its own.
        touchAll(program, round);
        // All rows take their turn within a round, so a change in the machine's load does not fall
        // on one row alone.
        for (Row& row : rows) {
            // Keys must match exactly; an unknown name selects no row.
            if (!only.isEmpty() && !only.contains(QString::fromLatin1(row.key)))
                continue;
            const double seconds = row.run(round);
            if (round > 0)
                row.seconds.append(seconds);
        }
    }
    const auto m = [&rows](int i) { return median(rows[i].seconds); };
    // A ratio of a row left out reads 0 or inf.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].seconds.isEmpty())
            continue;
        std::printf("%-30s %7.2f s  (", rows[i].name, m(i));
        for (const double seconds : std::as_const(rows[i].seconds))
            std::printf(" %.2f", seconds);
        std::printf(" )\n");
    }
    std::printf("2 connections / serial lftp         %.2f (goal at most 0.55)\n", m(3) / m(0));
    std::printf("4 connections / lftp --parallel=4   %.2f (goal at most 1.0)\n", m(4) / m(1));
    std::printf("8 connections / lftp --parallel=8   %.2f (goal at most 1.0)\n", m(5) / m(2));
    // For i = 1 this prints 4 connections and divides row 7, tls4, by row 4, ftp4.
    for (int i = 0; i < 3; ++i)
        std::printf("FTPS / FTP, %d connections           %.2f (goal at most 1.1)\n", 2 << i, m(6 + i) / m(3 + i));
    // The proxy is stopped and waited for before its QProcess is destroyed.
    proxy.kill();
    proxy.waitForFinished(5000);
    return 0;
}
