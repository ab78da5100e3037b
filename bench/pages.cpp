/*
 * Times the page writers and the calendar feed against plain file writes of the same bytes. All
 * benchmarks draw on one data set, built once by data(); each copies its PageInputs and points
 * stagingFolder at a temporary folder of its own. The page-set benchmarks and plainWrites run with
 * argument 0 or 1, which emptyFolder reads to choose between replacing files and starting from an
 * empty folder. Since main builds the data before any benchmark runs, none of them has to wait for
 * it.
 */
#include "base/text/DateFormatter.h"
#include "outlook/RecordLists.h"
#include "pages/CalendarFeed.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/ModernCalendarPages.h"
#include "pages/ModernContactsPage.h"
#include "pages/ModernTodayPage.h"
#include "pages/TodayPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

// The whole page set for a year (DayDuration 365) with 20,000 appointments and
// 5,000 contacts, against writing the same bytes with one plain write per file;
// the modern pages of the same set beside the classic ones, and the calendar feed.

namespace {

// The same settings format the records' date texts and go into PageInputs, so both follow one date
// style.
FormatSettings settings()
{
    FormatSettings s;
    s.shortDateFormat = QStringLiteral("dd-mm-yyyy");
    s.dateSeparator = QLatin1Char('-');
    return s;
}

struct Data {
    TAppointmentList appointments;
    TContactList contacts;
    PageInputs inputs;
};

Data& data()
{
    // A function-local static, so the records are built on the first call only. The library may
    // call a benchmark function several times while it settles the number of iterations, and each
    // call reuses them.
    static Data d = [] {
        Data d;
        const FormatSettings s = settings();
        const TDateTime first = encodeDateTime(2026, 1, 5, 8, 0, 0);
        // The fixed seed and the generator's standardised sequence give the same numbers in every
        // run. Adding, removing or reordering a draw changes all the records after it, and earlier
        // timings no longer compare.
        std::mt19937 rng(42);
        for (int i = 0; i < 20000; ++i) {
            auto a = std::make_unique<TAppointment>();
            const bool allDay = rng() % 20 == 0;
            // Quarters are counted from midnight: 28 * 15 minutes is 07:00 and 71 * 15 is 17:45,
            // the last start. An all-day entry stays at midnight and makes no draw for its
            // quarter.
            const int day = int(rng() % 366), quarter = allDay ? 0 : int(28 + rng() % 44); // 07:00 to 18:00
            a->Start = dateOf(first) + day + quarter * 15 * kOneMinute;
            a->StartDateText = formatDateTime(QStringLiteral("yyyy-mm-dd"), a->Start, s);
            a->StartTimeText = formatDateTime(QStringLiteral("hh:mm:ss"), a->Start, s);
            // Year first and fixed width, as in 2026-01-05,09:30:00, so sorting the text sorts by
            // time. Equal keys are certain, as 20,000 entries share fewer than 16,500 possible
            // starts.
            a->SortKey = a->StartDateText + QLatin1Char(',') + a->StartTimeText;
            // Holds characters that HTML must escape and a letter outside Latin-1, so escaping and
            // encoding are part of the work timed.
            a->Subject = QStringLiteral("Meeting %1 with R&D <team> \u0141ukasz").arg(i);
            a->AllDayEvent = allDay;
            a->Duration = allDay ? 1440 : int(15 + rng() % 120);
            // Only the modern pages and the feed show it.
            if (i % 2)
                a->Location = QStringLiteral("Room %1 & hall").arg(i % 40);
            d.appointments.Add(std::move(a));
        }
        d.appointments.ExchangeSort(&TAppointment::SortKey);
        for (int i = 0; i < 5000; ++i) {
            auto c = std::make_unique<TContact>();
            // Every seventh contact, 715 of the 5,000, has no company and so an empty key in the
            // sort below. The others share at most 800 names.
            c->CompanyName = i % 7 ? QStringLiteral("Company %1 & Co").arg(rng() % 800) : QString();
            c->FullName = QStringLiteral("Person %1").arg(i);
            c->Email1Address = QStringLiteral("person%1@example.org").arg(i);
            c->BusinessTelephoneNumber = QStringLiteral("+45 10 %1").arg(i);
            c->MobileTelephoneNumber = QStringLiteral("+45 20 %1").arg(i);
            c->BusinessAddress = QStringLiteral("Street %1\r\n2100 \u00d8sterby").arg(i);
            c->HomeTelephoneNumber = i % 3 ? QStringLiteral("+45 30 %1").arg(i) : QString();
            d.contacts.Add(std::move(c));
        }
        d.contacts.ExchangeSort(&TContact::CompanyName);

        PageInputs& in = d.inputs;
        in.webPassword = QStringLiteral("secret");
        in.fromTime = encodeTime(9, 30, 0, 0);
        in.toTime = encodeTime(17, 0, 0, 0);
        in.timeInterval = 30;
        // The range keeps the 08:00 of first, while the appointments above are counted from that
        // day's midnight.
        in.rangeStart = first;
        in.rangeEnd = first + 365;
        in.versionText = QStringLiteral("1.0.6 Build 2");
        in.mailDisplayName = QStringLiteral("Jane Doe");
        in.appointments = &d.appointments;
        in.contacts = &d.contacts;
        in.format = s;
        in.timeZone = QStringLiteral("Europe/Berlin");
        return d;
    }();
    return d;
}

// VELLORA_BENCH_DIR names the folder to work in (a tmpfs shows the work without
// the file system's own cost); else the system's temporary folder.
QString benchTemplate()
{
    // Unset and set but empty are treated alike. QTemporaryDir replaces the X's with a unique
    // ending, so the folders of one run never collide.
    const QString base = qEnvironmentVariable("VELLORA_BENCH_DIR");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/bench_pages-XXXXXX");
}

void writePageSet(const PageInputs& in)
{
    RecordingStatusSink sink;
    WriteCalendarPages(in, sink);
    WriteTodayPage(in, sink);
    WriteContactsPage(in, sink);
}

void writeModernPageSet(const PageInputs& in)
{
    RecordingStatusSink sink;
    WriteModernCalendarPages(in, sink);
    WriteModernTodayPage(in, sink);
    WriteModernContactsPage(in, sink);
}

// Argument 1: the folder is emptied before every pass, as the collection does;
// 0: the files of the last pass are replaced.
void emptyFolder(benchmark::State& state, const QString& folder)
{
    // Returns before touching the timer, so replacing files carries no pause. The function needs a
    // benchmark registered with an argument.
    if (state.range(0) == 0)
        return;
    // Deleting is kept out of the measured time; only the writing into an empty folder counts.
    state.PauseTiming();
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
    state.ResumeTiming();
}

void pageSet(benchmark::State& state)
{
    QTemporaryDir dir(benchTemplate());
    // A copy, because data() is shared and only the folder differs here. The folder path must end
    // in a slash.
    PageInputs in = data().inputs;
    in.stagingFolder = dir.path() + QLatin1Char('/');
    for (auto _ : state) {
        emptyFolder(state, dir.path());
        writePageSet(in);
    }
    // Emptying comes before a pass, never after it, so the files of the last pass are still there
    // to count.
    state.counters["files"] = double(QDir(dir.path()).entryList(QDir::Files).size());
}

// The same set in the modern style: within 1.5 times the classic set's time.
void modernPageSet(benchmark::State& state)
{
    QTemporaryDir dir(benchTemplate());
    PageInputs in = data().inputs;
    in.stagingFolder = dir.path() + QLatin1Char('/');
    for (auto _ : state) {
        emptyFolder(state, dir.path());
        writeModernPageSet(in);
    }
    state.counters["files"] = double(QDir(dir.path()).entryList(QDir::Files).size());
}

void calendarFeed(benchmark::State& state)
{
    QTemporaryDir dir(benchTemplate());
    PageInputs in = data().inputs;
    in.stagingFolder = dir.path() + QLatin1Char('/');
    RecordingStatusSink sink;
    for (auto _ : state)
        WriteCalendarFeed(in, sink);
    // The file name starts with the webPassword set in data(). If that changes, this path must
    // follow, or size() finds no file and gives 0.
    state.counters["MB"] = double(QFile(dir.path() + QStringLiteral("/secret_calendar.ics")).size()) / 1e6;
}

// The lower bound for pageSet: the finished bytes are held in memory, so the loop pays only for
// opening, writing and closing each file.
void plainWrites(benchmark::State& state)
{
    // The bytes of the page set, written once by the writers.
    QTemporaryDir source(benchTemplate());
    PageInputs in = data().inputs;
    in.stagingFolder = source.path() + QLatin1Char('/');
    writePageSet(in);
    std::vector<std::pair<QString, QByteArray>> files;
    qint64 total = 0;
    for (const QString& name : QDir(source.path()).entryList(QDir::Files)) {
        QFile f(source.path() + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        files.emplace_back(name, f.readAll());
        total += files.back().second.size();
    }
    // A second folder, so the timed writes do not touch the files the bytes came from.
    QTemporaryDir dir(benchTemplate());
    const QString folder = dir.path() + QLatin1Char('/');
    for (auto _ : state) {
        emptyFolder(state, dir.path());
        for (const auto& [name, bytes] : files) {
            // The file object ends with each turn of the loop, so closing and flushing fall within
            // the measured time.
            QFile f(folder + name);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["MB"] = double(total) / 1e6;
}

} // namespace

BENCHMARK(pageSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(modernPageSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
// No argument, since calendarFeed never calls emptyFolder; each pass writes over the feed of the
// one before.
BENCHMARK(calendarFeed)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(plainWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Builds the data here, not inside whichever benchmark happens to run first.
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
