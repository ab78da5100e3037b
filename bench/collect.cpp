// One collection through the calendar-file substitute: 20,000 appointments over
// a year (a tenth of them weekly series) and 5,000 contacts, read, recorded and
// sorted as a publish pass does it.
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/ScriptedDialogs.h"
#include "outlook/CalendarCollection.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"
#include "publish/FileCopier.h"
#include "publish/PassNames.h"

#include "support/CalendarBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A series either stands at its start or, with offHalfHour, has lost its first
// occurrence and never starts on a half hour: the probing runs its full 367 days.
QByteArray calendarText(TDateTime from, int count, int seriesEvery, bool offHalfHour)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//collect//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const bool series = seriesEvery > 0 && i % seriesEvery == 0;
        const int minute = series && offHalfHour ? 15 : (i % 2) * 30;
        const TDateTime start = dateOf(from) + (i * 11 % 364) + encodeTime(8 + i % 10, minute, 0, 0);
        text += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nSUMMARY:Appointment number "
            + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40)
            + "\r\nDTSTART:" + localStamp(start) + "\r\nDTEND:" + localStamp(start + 1.0 / 24) + "\r\n";
        if (i % 17 == 0)
            text += "CLASS:PRIVATE\r\n";
        if (series) {
            text += "RRULE:FREQ=WEEKLY;COUNT=26\r\n";
            if (offHalfHour)
                text += "EXDATE:" + localStamp(start) + "\r\n";
        }
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

struct Setup {
    QTemporaryDir dir;
    std::shared_ptr<OutlookApplication> outlook;
    QString programDir;

    Setup(int appointments, int seriesEvery, bool offHalfHour, int contacts)
    {
        const TDateTime start = encodeDateTime(2026, 1, 5, 10, 0, 0);
        setClockForTesting([start] { return start; });
        const QString data = dir.filePath(QStringLiteral("outlook/"));
        programDir = dir.filePath(QStringLiteral("program/"));
        QDir().mkpath(data);
        QDir().mkpath(programDir);
        write(data + QStringLiteral("calendar.ics"), calendarText(start, appointments, seriesEvery, offHalfHour));
        write(data + QStringLiteral("contacts.vcf"), contactsText(contacts));
        OutlookDataFolder folder;
        folder.path = data;
        folder.given = true;
        outlook = std::make_shared<OutlookSubstituteApplication>(folder);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark's data");
    }
};

void runCollection(benchmark::State& state, Setup& setup)
{
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    DiscardingStatusSink status;
    TAppointmentList appointments;
    TContactList contacts;
    OutlookCollectionObjects objects;
    TDateTime rangeStart = 0, rangeEnd = 0;
    for (auto _ : state) {
        CollectionContext context {
            .outlook = setup.outlook.get(),
            .appointments = appointments,
            .contacts = contacts,
            .objects = objects,
            .rangeStart = rangeStart,
            .rangeEnd = rangeEnd,
            .stagingFolder
            = passNames({ .stagingRoot = setup.programDir, .initials = QStringLiteral("ik") }).stagingFolder,
            .initialsText = QStringLiteral("ik"),
            .dayDurationText = QStringLiteral("365"),
            .choices = {},
            .status = status,
            .refuseInitials = [] {},
            .searchMade = [] {},
            .terminationRequested = [] { return false; },
            .deleteFiles = DeleteFilesByMask,
        };
        if (!collectOutlookData(context))
            state.SkipWithError("initials refused");
        benchmark::DoNotOptimize(appointments.Item(0));
    }
    state.counters["appointments"] = appointments.Count();
    state.counters["contacts"] = contacts.Count();
    setDialogs(nullptr);
}

// The figure of the closing note: 20,000 appointments, 2,000 of them series, 5,000 contacts.
void collectYear(benchmark::State& state)
{
    Setup setup(20000, 10, false, 5000);
    runCollection(state, setup);
}

// The worst case of the probing, per series: none of its occurrences on a half
// hour, so 17,592 questions are asked before it is recorded at its own start.
void collectUnfindableSeries(benchmark::State& state)
{
    Setup setup(int(state.range(0)), 1, true, 0);
    runCollection(state, setup);
}

} // namespace

BENCHMARK(collectYear)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(collectUnfindableSeries)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
