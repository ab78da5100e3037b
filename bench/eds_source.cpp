// Whole publish passes of the window (no upload) reading this computer's
// calendars from the real Evolution Data Server on a private bus: a calendar
// of 5,000 entries (a tenth of them weekly series) and an address book of
// 1,000 cards, and beside them a pass over the same data as files in a
// folder. Also the plugin's reading alone, without the pages.
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/ScriptedDialogs.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/CalendarSourceGroup.h"
#include "settings/MainFormSetup.h"
#include "sources/DesktopCalendars.h"

#include "eds/DesktopData.h"
#include "eds/PrivateBus.h"

#include "support/SourceBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

// The service's data and the folder's files are both built from these sizes, so the two kinds of
// pass read like amounts.
constexpr int kEntries = 5000;
constexpr int kCards = 1000;
constexpr int kDays = 50;

QByteArray calendarText()
{
    return sourceCalendarText(kEntries, kDays, "desktop", "desk-", true);
}

QByteArray cardsText()
{
    return sourceCardsText(kCards);
}

// Handed to runInside by main. A failure here is only printed, since nothing can be returned to
// stop the run.
void seed(const QString& home)
{
    if (!desktopdata::writeSources(home, calendarText()))
        std::fprintf(stderr, "the sources could not be written below %s\n", qPrintable(home));
}

// Members are destroyed in reverse order, so the window goes while the dialogs and the folder
// still exist.
struct Setup {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TZUNMainForm> form;
    // Empty once everything is ready. Otherwise it holds the reason the benchmarks are skipped
    // with, and form is still null, so pass() must not be called.
    QString failure;

    Setup()
    {
        // BM_ReadingFromEds dereferences the service unchecked and relies on the failure set here.
        if (!loadDesktopCalendarsPlugin(QStringLiteral(VELLORA_BUILD_DIR "/plugins/"))) {
            failure = QStringLiteral("no plugin in " VELLORA_BUILD_DIR "/plugins/");
            return;
        }
        std::printf("Storing %d cards in Evolution Data Server...\n", kCards);
        // Buffered output would otherwise appear only after the storing it announces.
        std::fflush(stdout);
        // Only the cards are stored at this point; the calendar goes in through seed().
        failure = desktopdata::addCards(desktopdata::kAddressBookUid, cardsText());
        if (!failure.isEmpty())
            return;
        const QString root = dir.path() + QLatin1Char('/');
        prepareSourceBenchFolders(root, calendarText(), cardsText());
        setDialogs(&dialogs);
        // A fixed clock keeps the published range on the same entries, whatever day the benchmark
        // runs.
        setClockForTesting([] { return encodeDateTime(2027, 1, 4, 7, 0, 0); });

        form = sourceBenchWindow(root, kDays);
        // Both hrefs are set once; pass() changes only the kind of source and the occurrence
        // choice.
        form->SourceGroup->setCalendarHref(desktopdata::kCalendarUid);
        form->SourceGroup->setAddressBookHref(desktopdata::kAddressBookUid);
    }

    // One pass; false when it did not end normally.
    bool pass(CalendarSourceKind kind, bool every)
    {
        form->SourceGroup->setKind(int(kind));
        form->ShowAllOccurrences->setChecked(every);
        // The result is read straight afterwards, so this counts on the pass being over when
        // PublishNow returns.
        form->PublishNow();
        return form->lastPassEnd() == PassEnd::Normal;
    }
};

// A pointer rather than a static object, so that main can destroy the window before the
// QApplication.
Setup* g_setup = nullptr;

Setup& setup()
{
    // A failed setup is kept too: it is not tried again, and later benchmarks skip with the same
    // reason.
    if (!g_setup)
        g_setup = new Setup;
    return *g_setup;
}

void run(benchmark::State& state, CalendarSourceKind kind, bool every)
{
    // Made before the loop, so storing the data stays out of the measured time.
    Setup& s = setup();
    if (!s.failure.isEmpty()) {
        state.SkipWithError(s.failure.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = s.pass(kind, every);
        // Manual timing needs a time for each iteration, in seconds: 250,000,000 ns gives 0.25.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the pass did not end normally");
            return;
        }
    }
}

void BM_PassFromEds(benchmark::State& state)
{
    run(state, CalendarSourceKind::Desktop, false);
}
void BM_PassFromFolder(benchmark::State& state)
{
    run(state, CalendarSourceKind::Folder, false);
}
void BM_EveryOccurrenceFromEds(benchmark::State& state)
{
    run(state, CalendarSourceKind::Desktop, true);
}
void BM_EveryOccurrenceFromFolder(benchmark::State& state)
{
    run(state, CalendarSourceKind::Folder, true);
}

// The plugin's two readings alone: the texts the readers are handed.
void BM_ReadingFromEds(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.failure.isEmpty()) {
        state.SkipWithError(s.failure.toStdString().c_str());
        return;
    }
    DesktopCalendarService& service = *desktopCalendarService();
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The reading starts two days before the fixed clock's 4 January, at the same hour.
        const DesktopReading calendar
            = service.readCalendar(desktopdata::kCalendarUid, QDateTime(QDate(2027, 1, 2), QTime(7, 0), Qt::UTC));
        const DesktopReading contacts = service.readContacts(desktopdata::kAddressBookUid);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!calendar.failure.isEmpty() || !contacts.failure.isEmpty()) {
            // Either text may be empty; joined, they name whichever reading failed.
            state.SkipWithError((calendar.failure + contacts.failure).toStdString().c_str());
            return;
        }
        // Overwritten each time, so the counter shows the size of one reading, not a sum.
        bytes = calendar.text.size() + contacts.text.size();
    }
    state.counters["bytes"] = double(bytes);
}

// The count is fixed at five because the library would otherwise choose its own number of repeats.
BENCHMARK(BM_ReadingFromEds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PassFromEds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PassFromFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_EveryOccurrenceFromEds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_EveryOccurrenceFromFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

// On a private bus of its own, as the tests run the service.
int main(int argc, char** argv)
{
    // Zero or more is an exit code to pass on; only a negative result lets the benchmarks run in
    // this process.
    const int outside = privatebus::runInside(argc, argv, seed);
    if (outside >= 0)
        return outside;
    // Must be set before the QApplication, which picks its platform plugin when constructed; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Still null if no benchmark asked for the setup, which delete accepts.
    delete g_setup;
    return 0;
}
