// "Show every occurrence" over a year: 2,000 weekly and 200 daily series (about
// 177,000 occurrences in 365 days) read, expanded, recorded and sorted through
// the calendar-file substitute, then written as day pages, the today page and
// the contacts page. Beside the time stands the peak resident memory of the
// run: the process's peak is reset before each benchmark, so that the second
// row does not carry the first one's.
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/ScriptedDialogs.h"
#include "outlook/CalendarCollection.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/TodayPage.h"
#include "publish/FileCopier.h"

#include "support/CalendarBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Series begun within the half year before the range: every one of them is
// found only by expanding it.
QByteArray calendarText(TDateTime rangeStart, int weekly, int daily)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//occurrences//EN\r\n";
    for (int i = 0; i < weekly + daily; ++i) {
        const bool isDaily = i >= weekly;
        const TDateTime start = dateOf(rangeStart) - 1 - (i * 7 % 180) + encodeTime(8 + i % 10, (i % 4) * 15, 0, 0);
        text += "BEGIN:VEVENT\r\nUID:occ-" + QByteArray::number(i) + "\r\nSUMMARY:Series number "
            + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40)
            + "\r\nDTSTART:" + localStamp(start) + "\r\nDTEND:" + localStamp(start + 0.5 / 24) + "\r\n"
            + (isDaily ? "RRULE:FREQ=DAILY\r\n" : "RRULE:FREQ=WEEKLY\r\n") + (i % 17 == 0 ? "CLASS:PRIVATE\r\n" : "")
            + "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Writing 5 to clear_refs sets the peak resident size (VmHWM) back to the
// current one.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        qWarning("the peak memory cannot be reset: the figure is the process's own");
}

double peakMegabytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kilobytes
    return 0;
}

void everyOccurrenceOfAYear(benchmark::State& state)
{
    resetPeakMemory();
    const TDateTime rangeStart = encodeDateTime(2026, 1, 5, 10, 0, 0);
    setClockForTesting([rangeStart] { return rangeStart; });
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("outlook/"));
    const QString programDir = dir.filePath(QStringLiteral("program/"));
    QDir().mkpath(data);
    QDir().mkpath(programDir);
    QFile file(data + QStringLiteral("calendar.ics"));
    if (!file.open(QIODevice::WriteOnly) || file.write(calendarText(rangeStart, 2000, 200)) < 0)
        qFatal("cannot write the benchmark's data");
    file.close();
    OutlookDataFolder folder;
    folder.path = data;
    folder.given = true;
    auto outlook = std::make_shared<OutlookSubstituteApplication>(folder);

    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    DiscardingStatusSink status;
    TAppointmentList appointments;
    TContactList contacts;
    OutlookCollectionObjects objects;
    TDateTime start = 0, end = 0;
    const bool every = state.range(0) != 0;
    const bool pages = state.range(1) != 0;
    for (auto _ : state) {
        CollectionContext context {
            .outlook = outlook.get(),
            .appointments = appointments,
            .contacts = contacts,
            .objects = objects,
            .rangeStart = start,
            .rangeEnd = end,
            .stagingFolder = programDir + QStringLiteral("ik/"),
            .initialsText = QStringLiteral("ik"),
            .dayDurationText = QStringLiteral("365"),
            .choices = { .showAllOccurrences = every, .privateEntries = EntryChoices::ShowOnlyAsBusy },
            .status = status,
            .refuseInitials = [] {},
            .searchMade = [] {},
            .terminationRequested = [] { return false; },
            .deleteFiles = DeleteFilesByMask,
        };
        if (!collectOutlookData(context))
            state.SkipWithError("initials refused");
        if (!pages)
            continue;
        PageInputs in;
        in.stagingFolder = programDir + QStringLiteral("ik/");
        in.webPassword = QStringLiteral("secret");
        in.fromTime = encodeTime(9, 30, 0, 0);
        in.toTime = encodeTime(17, 0, 0, 0);
        in.rangeStart = start;
        in.rangeEnd = end;
        in.versionText = QStringLiteral("1.0.6 Build 2");
        in.appointments = &appointments;
        in.contacts = &contacts;
        WriteCalendarPages(in, status);
        WriteTodayPage(in, status);
        WriteContactsPage(in, status);
    }
    state.counters["appointments"] = appointments.Count();
    state.counters["peak_MB"] = peakMegabytes();
    setDialogs(nullptr);
    setClockForTesting(nullptr);
}

} // namespace

// {every occurrence, pages}: the calendar as the search returns it (the setting
// as it comes) through collection and pages; every occurrence collected alone;
// every occurrence through collection and pages.
BENCHMARK(everyOccurrenceOfAYear)
    ->ArgNames({ "every", "pages" })
    ->Args({ 0, 1 })
    ->Args({ 1, 0 })
    ->Args({ 1, 1 })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
