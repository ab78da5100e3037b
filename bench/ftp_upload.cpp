// One pass's worth of uploading: 500 files of 1 KB through FtpClient to the
// loopback test server, beside lftp's "mirror -R" of the same folder to the
// same server, and the ratio of the two.
#include "net/ftp/FtpClient.h"

// The test server harness is part of the test sources; the benchmark builds it too.
#include "support/FtpTestServer.h"
#include "support/LftpMirror.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kFiles = 500;

struct Setup {
    FtpTestServer server;
    QTemporaryDir local;
    QStringList names;
    int run = 0;

    Setup()
    {
        const QByteArray kilobyte(1024, 'v');
        for (int i = 0; i < kFiles; ++i) {
            QFile f(local.filePath(QStringLiteral("page%1.htm").arg(i, 3, 10, QLatin1Char('0'))));
            f.open(QIODevice::WriteOnly);
            f.write(kilobyte);
        }
        names = QDir(local.path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    int filesIn(const QString& remote) const
    {
        return int(QDir(server.localPath(remote)).entryList(QDir::Files).size());
    }
};

// What one pass does: connect, prepare the folder, send every file, disconnect.
double clientUpload(Setup& s, const QString& remote)
{
    QElapsedTimer timer;
    timer.start();
    FtpClient ftp;
    ftp.setHostName(s.server.host());
    ftp.setPort(s.server.port());
    ftp.setUserName(QStringLiteral("user"));
    ftp.setPassword(QStringLiteral("secret"));
    ftp.Connect();
    ftp.MakeRemotePath(remote);
    ftp.setRemoteDir(remote + QLatin1Char('/'));
    ftp.DeleteRemoteFiles(QStringLiteral("*.*"));
    ftp.setLocalDir(s.local.path());
    for (const QString& name : s.names)
        ftp.PutFile(name);
    ftp.Disconnect();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The two alternate within one run, so that the machine's load falls on both alike.
void BM_UploadBesideLftp(benchmark::State& state)
{
    static Setup s;
    if (!s.server.isRunning()) {
        state.SkipWithError(s.server.errorText().toStdString().c_str());
        return;
    }
    QList<double> client, lftp;
    for (auto _ : state) {
        const QString remote = QStringLiteral("/client/%1").arg(++s.run);
        client.append(clientUpload(s, remote));
        state.SetIterationTime(client.last());
        bool ok = false;
        const QString mirrored = QStringLiteral("/lftp/%1").arg(s.run);
        lftp.append(lftpMirror(s.server, s.local.path(), mirrored, ok));
        if (s.filesIn(remote) != kFiles || !ok || s.filesIn(mirrored) != kFiles) {
            state.SkipWithError("not every file arrived");
            return;
        }
    }
    state.counters["client_s"] = medianOf(client);
    state.counters["lftp_s"] = medianOf(lftp);
    state.counters["ratio_to_lftp"] = medianOf(client) / medianOf(lftp);
    std::printf(
        "%d files of 1 KB: FtpClient %.3f s, lftp mirror -R %.3f s (medians); ratio to lftp %.2f (goal below 0.8)\n",
        kFiles, medianOf(client), medianOf(lftp), medianOf(client) / medianOf(lftp));
}

BENCHMARK(BM_UploadBesideLftp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
