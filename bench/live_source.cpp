// Whole publish passes of the window (no upload) reading a CalDAV calendar of
// 5,000 entries (a tenth of them weekly series) and an address book of 1,000
// cards from a loopback Radicale: the first pass, which downloads both, the
// unchanged pass, which asks for the two tags only, and beside them a pass
// over the same data as files in a folder.
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/ScriptedDialogs.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/CalendarSourceGroup.h"
#include "settings/MainFormSetup.h"

#include "support/RadicaleTestServer.h"

#include "support/SourceBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kEntries = 5000;
constexpr int kCards = 1000;
constexpr int kDays = 50;

QByteArray calendarText()
{
    return sourceCalendarText(kEntries, kDays, "live", "live-", false);
}

QByteArray cardsText()
{
    return sourceCardsText(kCards);
}

struct Setup {
    RadicaleTestServer server;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TZUNMainForm> form;
    bool ok = false;

    Setup()
    {
        if (!server.isRunning())
            return;
        std::printf("Storing %d entries and %d cards in Radicale (this takes a while)...\n", kEntries, kCards);
        std::fflush(stdout);
        // One PUT of a whole collection: Radicale splits it into its items.
        if (!server.put(QStringLiteral("/alice/bench/"), "text/calendar; charset=utf-8", calendarText())
            || !server.put(QStringLiteral("/alice/cards/"), "text/vcard; charset=utf-8", cardsText()))
            return;
        const QString root = dir.path() + QLatin1Char('/');
        prepareSourceBenchFolders(root, calendarText(), cardsText());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("cache")).toLocal8Bit());
        setDialogs(&dialogs);
        setClockForTesting([] { return encodeDateTime(2027, 1, 4, 7, 0, 0); });

        form = sourceBenchWindow(root, kDays);
        CalendarSourceGroup& g = *form->SourceGroup;
        g.edSourceServer->setText(server.rootUrl() + QStringLiteral("/"));
        g.edSourceUserName->setText(server.user());
        g.edSourcePassword->setText(server.password());
        g.setCalendarHref(QStringLiteral("/alice/bench/"));
        g.setAddressBookHref(QStringLiteral("/alice/cards/"));
        ok = true;
    }

    // The last part equals the text set in edInitials. run() removes this folder to make the next
    // pass a first one again.
    QString cacheFolder() const { return dir.path() + QStringLiteral("/cache/vellora/sources/ab"); }

    // One pass; false when it did not end normally.
    bool pass(CalendarSourceKind kind)
    {
        (kind == CalendarSourceKind::CalDav ? form->SourceGroup->ServerSource : form->SourceGroup->FolderSource)
            ->setChecked(true);
        // The outcome is read as soon as PublishNow returns, so the whole pass must be over by
        // then; the timing in run() rests on the same condition.
        form->PublishNow();
        return form->lastPassEnd() == PassEnd::Normal;
    }
};

Setup* g_setup = nullptr;

// Made at the first benchmark, after the application object; removed before it.
Setup& setup()
{
    // A setup that failed is kept as well: later benchmarks find ok false and skip, instead of
    // storing everything again.
    if (!g_setup)
        g_setup = new Setup;
    return *g_setup;
}

void run(benchmark::State& state, CalendarSourceKind kind, bool keepCache)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError(s.server.errorText().toStdString().c_str());
        return;
    }
    if (keepCache && !s.pass(kind)) { // the copy the unchanged passes are asked against
        state.SkipWithError("the first pass failed");
        return;
    }
    // Read after the priming pass, so that its REPORT requests are left out of the figure.
    const int before = s.server.requestCount(QStringLiteral("REPORT"));
    for (auto _ : state) {
        // Done before the timer starts, so removing the old copy is not part of the measured time.
        if (!keepCache)
            QDir(s.cacheFolder()).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        const bool ok = s.pass(kind);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the pass did not end normally");
            return;
        }
    }
    state.counters["reports_per_pass"]
        = double(s.server.requestCount(QStringLiteral("REPORT")) - before) / double(state.iterations());
}

void BM_FirstPassFromCalDav(benchmark::State& state)
{
    run(state, CalendarSourceKind::CalDav, false);
}
void BM_UnchangedPassFromCalDav(benchmark::State& state)
{
    run(state, CalendarSourceKind::CalDav, true);
}
void BM_PassFromFolder(benchmark::State& state)
{
    run(state, CalendarSourceKind::Folder, false);
}

BENCHMARK(BM_FirstPassFromCalDav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_UnchangedPassFromCalDav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PassFromFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The form is a widget and may not outlive the QApplication, which is destroyed at the end of
    // main. If no benchmark made a setup, the pointer is null and the delete does nothing.
    delete g_setup;
    return 0;
}
