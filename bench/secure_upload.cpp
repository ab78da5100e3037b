// One publish pass of 373 pages of 8 KB through a proxy that adds a 20 ms
// round trip, as the upload does it (a hidden temporary name renamed over
// each page, stale files deleted last): over 1 connection and the default 2,
// over FTP and over FTP with TLS, beside lftp's "mirror -R" of the same folder
// over one connection, all in one run. Goals: the default below 0.8 of lftp's
// time, TLS within 1.2 of plain FTP.
//
// Needs proftpd with mod_tls, lftp and /usr/bin/python3 (scripts/install-deps);
// it runs for a few minutes. Run: build-bench/bench/bench_secure_upload
#include "platform/FtpClient.h"
#include "platform/StatusSink.h"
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

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Together 360 pages and 13 images make 373 files. The numbers build the folder and also set the
// expected arrival counts, so both follow a change made here.
constexpr int kPages = 360;
constexpr int kImages = 13;
// Each server has its own run of this many ports, so main asks for 2 * 64 = 128 free ports in a
// row.
constexpr int kPassivePorts = 64;
// The clients connect to this second loopback address. A port is bound per address, so the proxy
// can use the same numbers here as the servers use on 127.0.0.1.
const char* const kProxyAddress = "127.0.0.2";

// Tests a port by binding it and closing the socket at once. The answer holds only for that
// moment, since nothing keeps the port reserved. A failed socket call also gives false, because
// the bind then fails too.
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
    // Each try draws a start from 20000 to 59999 and gives up at the first taken port. With a
    // length of 128 the highest port tested is 59999 + 127 = 60126, still a valid number.
    for (int tries = 0; tries < 200; ++tries) {
        const int first = 20000 + int(QRandomGenerator::global()->bounded(40000));
        bool free = true;
        for (int p = first; p < first + length && free; ++p)
            free = portFree("127.0.0.1", p) && portFree(kProxyAddress, p);
        if (free)
            return first;
    }
    // Zero is no possible start, so main can take it as "no run found".
    return 0;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// The folder tree that is published, filled once and shared by the passes. QTemporaryDir removes
// it with the object, so a Program must outlive each pass that reads from it.
struct Program {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/"); }
    Program()
    {
        for (int i = 0; i < kPages + kImages; ++i) {
            const QString name = i < kPages ? QStringLiteral("d%1.htm").arg(i, 3, 10, QLatin1Char('0'))
                                            : QStringLiteral("img%1.gif").arg(i - kPages, 2, 10, QLatin1Char('0'));
            // Every file is exactly 8192 bytes. For d000.htm the first line takes 15 bytes, the
            // filler 8192 - 15 - 5 = 8172 and the closing "\nEND\n" the last 5.
            QByteArray bytes = "BEGIN " + name.toUtf8() + "\n";
            bytes += QByteArray(8192 - bytes.size() - 5, 'x') + "\nEND\n";
            writeBytes(folder() + QStringLiteral("ab/") + name, bytes);
        }
        writeBytes(folder() + QStringLiteral("zun/index.htm"), "shared entry page");
        writeBytes(folder() + QStringLiteral("zunlocal/index.htm"), "user folder guard");
    }
};

// Times one upload and returns its seconds. A failed or short upload is only reported on stdout,
// and its time still goes into the table. The dir must end in a slash, as the check below appends
// "zun/ab" to it. Each pass needs a dir of its own, or files from an earlier pass would be counted
// as arrived.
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
    // In Qt's wildcards "*.*" asks for a dot in the name, so it is widened to "*" to take in names
    // without one.
    hooks.listFiles = [](const QString& folder, const QString& mask) {
        return QDir(folder).entryList(
            { mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    };
    RecordingStatusSink sink;
    FtpClient ftp;
    QElapsedTimer timer;
    // Settings, hooks and client are ready before the clock starts, so it covers the UploadByFtp
    // call alone. The arrived files are counted after it stops.
    timer.start();
    const FtpUploadOutcome outcome = UploadByFtp(ftp, s, sink, hooks);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int arrived = int(QDir(server.localPath(dir + QStringLiteral("zun/ab"))).entryList(QDir::Files).size());
    // One file more than the staging folder holds is expected here: 360 + 13 + 1 = 374.
    if (outcome.end != FtpUploadOutcome::End::Complete || arrived != kPages + kImages + 1)
        std::printf("  (%s: %d files arrived)\n", qPrintable(dir), arrived);
    return seconds;
}

// Takes the same route through the proxy as ourPass, with TLS switched off to match the plain
// rows. The clock includes starting the lftp process.
double lftpPass(const Program& program, const ProftpdServer& server, const QString& dir)
{
    QElapsedTimer timer;
    timer.start();
    QProcess lftp;
    // The closing "quit" matters: after the commands of -e, lftp would otherwise stay open for
    // more and the wait below would run to its limit.
    lftp.start(QStringLiteral("lftp"),
        { QStringLiteral("-u"), server.userName() + QLatin1Char(',') + server.password(), QStringLiteral("-p"),
            QString::number(server.port()), QStringLiteral("-e"),
            QStringLiteral("set ftp:ssl-allow no; set net:max-retries 2; mirror -R --no-perms %1 %2; quit")
                .arg(program.folder() + QStringLiteral("ab"), dir),
            QString::fromLatin1(kProxyAddress) });
    // Ten minutes, because QProcess would by default stop waiting after 30 seconds.
    lftp.waitForFinished(600000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int arrived = int(QDir(server.localPath(dir)).entryList(QDir::Files).size());
    // Only the content of ab is mirrored, so 373 files are right here, not the 374 of ourPass.
    if (lftp.exitCode() != 0 || arrived != kPages + kImages)
        std::printf("  (lftp: exit %d, %d files arrived)\n", lftp.exitCode(), arrived);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering brings each row out as soon as its pass ends, also when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Names given: only those rows (lftp one two tls four).
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&only](const char* row) { return only.isEmpty() || only.contains(QLatin1String(row)); };
    // The run is split in two. If it starts at 20000, the plain server has 20000 to 20063 and the
    // TLS server 20064 to 20127.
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
    // The control ports are read from the running servers, so only now can they be tested on the
    // address where the proxy has to open the same numbers.
    if (!portFree(kProxyAddress, plain.port()) || !portFree(kProxyAddress, tls.port())) {
        std::fprintf(stderr, "a server port is taken on %s\n", kProxyAddress);
        return 1;
    }
    // The proxy carries both control ports and the whole passive run. The 10 ms count for each
    // direction, which gives the 20 ms round trip printed below, so change the two together.
    QProcess proxy;
    proxy.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(VELLORA_TEST_SUPPORT_DIR "/delay_proxy.py"), QStringLiteral("--ports"),
            QStringLiteral("%1,%2,%3-%4")
                .arg(plain.port())
                .arg(tls.port())
                .arg(first)
                .arg(first + 2 * kPassivePorts - 1),
            QStringLiteral("--delay-ms"), QStringLiteral("10"), QStringLiteral("--lifetime"), QStringLiteral("1800") });
    // Blocks until the proxy says that it listens. A pass started earlier could find its
    // connection refused.
    if (!proxy.waitForReadyRead(20000) || !proxy.readLine().startsWith("listening")) {
        std::fprintf(stderr, "the delay proxy did not start\n");
        return 1;
    }
    const Program program;
    std::printf("%d files of 8 KB through a proxy adding a 20 ms round trip\n", kPages + kImages);
    // A row left out counts as 1 where later rows divide by it, as they do by lftp and two. Their
    // ratio then just repeats their own seconds and says nothing about the goal.
    const double lftp = wanted("lftp") ? lftpPass(program, plain, QStringLiteral("/lftp")) : 1;
    std::printf("lftp mirror -R, 1 connection        %7.1f s\n", lftp);
    const double one = wanted("one") ? ourPass(program, plain, FtpClient::secNone, 1, QStringLiteral("/one/")) : 0;
    std::printf("FTP, 1 connection                   %7.1f s  %.2f of lftp\n", one, one / lftp);
    const double two = wanted("two") ? ourPass(program, plain, FtpClient::secNone, 2, QStringLiteral("/two/")) : 1;
    std::printf("FTP, 2 connections (the default)    %7.1f s  %.2f of lftp (goal below 0.8)\n", two, two / lftp);
    const double tlsTwo
        = wanted("tls") ? ourPass(program, tls, FtpClient::secExplicitTls, 2, QStringLiteral("/tls/")) : 0;
    std::printf(
        "FTP over TLS, 2 connections         %7.1f s  %.2f of plain FTP (goal within 1.2)\n", tlsTwo, tlsTwo / two);
    const double four = wanted("four") ? ourPass(program, plain, FtpClient::secNone, 4, QStringLiteral("/four/")) : 0;
    std::printf("FTP, 4 connections                  %7.1f s  %.2f of lftp\n", four, four / lftp);
    // The goals are only printed: the exit code stays 0 when one is missed. Waiting after the kill
    // lets the process end before its QProcess is destroyed.
    proxy.kill();
    proxy.waitForFinished(5000);
    return 0;
}
