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
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//live//EN\r\n";
    const QDate first(2027, 1, 4);
    for (int i = 0; i < kEntries; ++i) {
        const QDate day = first.addDays(i % kDays);
        const QByteArray date = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray hour = QByteArray::number(8 + i % 10).rightJustified(2, '0');
        text += "BEGIN:VEVENT\r\nUID:live-" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20261201T000000Z\r\n"
            + "SUMMARY:Appointment number " + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40)
            + "\r\nDTSTART:" + date + "T" + hour + "0000\r\nDTEND:" + date + "T" + hour + "3000\r\n";
        if (i % 10 == 0)
            text += "RRULE:FREQ=WEEKLY;COUNT=12\r\n";
        if (i % 17 == 0)
            text += "CLASS:PRIVATE\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

QByteArray cardsText()
{
    QByteArray text;
    for (int i = 0; i < kCards; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + n + "@bench\r\nFN:Person " + n
            + " Example\r\nN:Example;Person " + n + ";;;\r\nORG:Company " + QByteArray::number(i % 50)
            + "\r\nTEL;TYPE=WORK:+49 30 " + n + "\r\nEMAIL;TYPE=INTERNET:person" + n + "@example.org\r\nEND:VCARD\r\n";
    }
    return text;
}

void copyAssets(const QString& programDir)
{
    const QString assets = QStringLiteral(VELLORA_SOURCE_DIR "/assets/");
    for (const QString& name : QDir(assets).entryList({ QStringLiteral("*.gif") }, QDir::Files))
        QFile::copy(assets + name, programDir + name);
    for (const QString& folder : { QStringLiteral("zun"), QStringLiteral("zunlocal") }) {
        QDir().mkpath(programDir + folder);
        for (const QString& name : QDir(assets + folder).entryList(QDir::Files))
            QFile::copy(assets + folder + QLatin1Char('/') + name, programDir + folder + QLatin1Char('/') + name);
    }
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
        QDir().mkpath(root + QStringLiteral("program"));
        QDir().mkpath(root + QStringLiteral("outlook"));
        copyAssets(root + QStringLiteral("program/"));
        QFile calendar(root + QStringLiteral("outlook/calendar.ics"));
        calendar.open(QIODevice::WriteOnly);
        calendar.write(calendarText());
        calendar.close();
        QFile contacts(root + QStringLiteral("outlook/contacts.vcf"));
        contacts.open(QIODevice::WriteOnly);
        contacts.write(cardsText());
        contacts.close();
        qputenv("VELLORA_OUTLOOK_DATA", (root + QStringLiteral("outlook")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("cache")).toLocal8Bit());
        setDialogs(&dialogs);
        setClockForTesting([] { return encodeDateTime(2027, 1, 4, 7, 0, 0); });

        MainFormSetup s;
        s.programDir = root + QStringLiteral("program/");
        s.localMachineHivePath = root + QStringLiteral("program/registry/HKLM.reg");
        s.currentUserHivePath = root + QStringLiteral("config/HKCU.reg");
        form = std::make_unique<TZUNMainForm>(s);
        form->FormCreate();
        form->setPassSavesProfile(false);
        form->edInitials->setText(QStringLiteral("ab"));
        form->WebPassword->setText(QStringLiteral("pw"));
        form->DayDuration->setValue(kDays);
        form->Upload->setChecked(false);
        form->UploadIntranet->setChecked(false);
        CalendarSourceGroup& g = *form->SourceGroup;
        g.edSourceServer->setText(server.rootUrl() + QStringLiteral("/"));
        g.edSourceUserName->setText(server.user());
        g.edSourcePassword->setText(server.password());
        g.setCalendarHref(QStringLiteral("/alice/bench/"));
        g.setAddressBookHref(QStringLiteral("/alice/cards/"));
        ok = true;
    }

    QString cacheFolder() const { return dir.path() + QStringLiteral("/cache/vellora/sources/ab"); }

    // One pass; false when it did not end normally.
    bool pass(CalendarSourceKind kind)
    {
        (kind == CalendarSourceKind::CalDav ? form->SourceGroup->ServerSource : form->SourceGroup->FolderSource)
            ->setChecked(true);
        form->PublishNow();
        return form->lastPassEnd() == PassEnd::Normal;
    }
};

Setup* g_setup = nullptr;

// Made at the first benchmark, after the application object; removed before it.
Setup& setup()
{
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
    const int before = s.server.requestCount(QStringLiteral("REPORT"));
    for (auto _ : state) {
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_setup;
    return 0;
}
