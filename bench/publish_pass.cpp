// One pass's upload as the window runs it: 500 pages of 1 KB in the staging
// folder sent by UploadByFtp (connect, prepare the user's folder, the four
// groups, disconnect) to the loopback test server, beside lftp's "mirror -R"
// of the same folder to the same server, and the ratio of the two.
#include "base/Log.h"
#include "base/StatusSink.h"
#include "gui/tabs/FileListWidget.h"
#include "net/ftp/FtpClient.h"
#include "publish/FtpUpload.h"

#include "support/FtpTestServer.h"
#include "support/LftpMirror.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Both arrival checks compare against this count. Page names carry three digits, so up to 1000
// files still sort by name in numeric order.
constexpr int kFiles = 500;

// Kept for the whole process, so the staging folder is written once and run goes on counting. The
// widget member means a QApplication must exist before this is constructed.
struct Setup {
    FtpTestServer server;
    QTemporaryDir program;
    FileListWidget list;
    int run = 0;

    Setup()
    {
        // No images and empty template folders: the pass sends exactly the pages.
        QDir(program.path()).mkpath(QStringLiteral("ab"));
        QDir(program.path()).mkpath(QStringLiteral("zun"));
        QDir(program.path()).mkpath(QStringLiteral("zunlocal"));
        const QByteArray kilobyte(1024, 'v');
        for (int i = 0; i < kFiles; ++i) {
            // Page 7 becomes pw_007.htm.
            QFile f(staging() + QStringLiteral("pw_%1.htm").arg(i, 3, 10, QLatin1Char('0')));
            f.open(QIODevice::WriteOnly);
            f.write(kilobyte);
        }
    }
    QString programDir() const { return program.path() + QLatin1Char('/'); }
    QString staging() const { return programDir() + QStringLiteral("ab/"); }
    // Counts on the server's disk rather than over FTP. Hidden names are left out, and a folder
    // that does not exist counts as 0.
    int filesIn(const QString& remote) const
    {
        return int(QDir(server.localPath(remote)).entryList(QDir::Files).size());
    }
};

// Returns the seconds taken and reports success through ok, which is true only for a pass
// completed at its first attempt; a retried pass would distort the timing.
double passUpload(Setup& s, const QString& uploadDir, bool& ok)
{
    FtpUploadSettings settings;
    settings.hostName = s.server.host();
    settings.userName = QStringLiteral("user");
    settings.password = QStringLiteral("secret");
    settings.port = s.server.port();
    settings.uploadDir = uploadDir;
    settings.initials = QStringLiteral("ab");
    settings.stagingFolder = s.staging();
    settings.programDir = s.programDir();
    settings.versionText = QStringLiteral("1.0.6 Build 2");
    FtpUploadHooks hooks;
    // Lists through the widget itself, so its refresh is part of the measured time. Folder and
    // mask must be set before the refresh whose names are returned.
    hooks.listFiles = [&s](const QString& folder, const QString& mask) {
        s.list.setDirectory(folder);
        s.list.setMask(mask);
        s.list.refresh();
        return s.list.fileNames();
    };
    hooks.programEnding = [] { return false; };
    RecordingStatusSink sink;

    QElapsedTimer timer;
    // Creating the client is timed, filling in the settings is not.
    timer.start();
    FtpClient ftp;
    // The handler keeps a reference to sink, which is declared before ftp and so outlives it.
    ftp.setStateHandler([&sink](const QString& text) { sink.setPanelText(StatusSink::StatePanel, text); });
    const FtpUploadOutcome outcome = UploadByFtp(ftp, settings, sink, hooks);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    ok = outcome.end == FtpUploadOutcome::End::Complete && outcome.attempts == 1;
    return seconds;
}

// The two alternate within one run, so that the machine's load falls on both alike.
void BM_PassUploadBesideLftp(benchmark::State& state)
{
    static Setup s;
    if (!s.server.isRunning()) {
        state.SkipWithError(s.server.errorText().toStdString().c_str());
        return;
    }
    QList<double> pass, lftp;
    for (auto _ : state) {
        // A new number each time gives both uploads an empty target, such as /pass/1/ and /lftp/1,
        // so lftp finds no earlier copy to skip.
        const QString uploadDir = QStringLiteral("/pass/%1/").arg(++s.run);
        bool passOk = false;
        pass.append(passUpload(s, uploadDir, passOk));
        state.SetIterationTime(pass.last());
        bool lftpOk = false;
        const QString mirrored = QStringLiteral("/lftp/%1").arg(s.run);
        lftp.append(lftpMirror(s.server, s.staging(), mirrored, lftpOk));
        // The pass puts its pages in zun/ab below the upload folder, the mirror directly in its
        // target. A short count on either side ends the benchmark before any median is reported.
        if (!passOk || s.filesIn(uploadDir + QStringLiteral("zun/ab")) != kFiles || !lftpOk
            || s.filesIn(mirrored) != kFiles) {
            state.SkipWithError("not every file arrived");
            return;
        }
    }
    state.counters["pass_s"] = medianOf(pass);
    state.counters["lftp_s"] = medianOf(lftp);
    state.counters["ratio_to_lftp"] = medianOf(pass) / medianOf(lftp);
    std::printf("%d files of 1 KB: UploadByFtp %.3f s, lftp mirror -R %.3f s (medians); ratio to lftp %.2f "
                "(goal below 0.8)\n",
        kFiles, medianOf(pass), medianOf(lftp), medianOf(pass) / medianOf(lftp));
}

// Manual time keeps the lftp run and the file counts, which share the iteration, out of the
// reported time.
BENCHMARK(BM_PassUploadBesideLftp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication, which loads the platform plugin; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
