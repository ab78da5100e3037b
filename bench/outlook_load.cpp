/*
 * Times the reading side of the program on generated data: parsing iCalendar and vCard text held
 * in memory, walking Items with Find and FindNext over files on disk, and probing a recurrence
 * pattern that misses every time. The two generators build the same bytes on every call, so runs
 * can be compared. Each benchmark prepares its input before the state loop, which keeps that work
 * out of the measured time. Counters are set after the loop and describe a single pass.
 */
#include "base/DateTime.h"
#include "base/text/FormatSettings.h"
#include "formats/icalendar/ICalendarFile.h"
#include "formats/vcard/VCardParser.h"
#include "outlook/OutlookAppointmentItem.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A year of a working calendar: 20,000 entries, one in fifty a weekly or daily series.
QByteArray generatedCalendar(int events)
{
    // Lines end in CRLF, as iCalendar requires.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    for (int i = 0; i < events; ++i) {
        // There are 55 entries a day at quarter-hour steps, from 07:00 to 20:30. Entry 56 falls on
        // 2 January at minute 435, which gives 20240102T071500. With 20,000 entries the last day
        // is number 363, 29 December.
        const QDate day = QDate(2024, 1, 1).addDays(i / 55);
        const int minute = 7 * 60 + (i % 55) * 15;
        const QByteArray start = day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + 'T'
            + QByteArray::number(minute / 60).rightJustified(2, '0')
            + QByteArray::number(minute % 60).rightJustified(2, '0') + "00";
        text += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nSUMMARY:Entry " + QByteArray::number(i)
            + " with a subject of common length\r\nLOCATION:Room " + QByteArray::number(i % 12)
            + "\r\nDTSTART;TZID=Europe/Berlin:" + start + "\r\nDURATION:PT45M\r\n";
        // Of 20,000 entries, 200 become weekly series without an end and 200 become daily series
        // of 30. A weekly series may start on a day its BYDAY does not name: entry 100 starts on
        // Tuesday 2 January.
        if (i % 100 == 0)
            text += "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n";
        else if (i % 100 == 50)
            text += "RRULE:FREQ=DAILY;COUNT=30\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

QByteArray generatedContacts(int cards)
{
    QByteArray text;
    for (int i = 0; i < cards; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Besides plain fields, each card carries what a parser must handle: three telephone
        // types, empty address parts, an escaped comma, and a NOTE whose second line starts with a
        // space and so continues the first. The company number wraps at 200, so 5,000 cards share
        // each company among 25.
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person" + n + ";Given" + n + ";;;\r\nFN:Given" + n + " Person" + n
            + "\r\nORG:Company " + QByteArray::number(i % 200) + ";Unit\r\nTITLE:Role\r\n" + "EMAIL;TYPE=INTERNET:p" + n
            + "@example.com\r\nTEL;TYPE=WORK,VOICE:+1 555 " + n + "\r\nTEL;TYPE=CELL:+1 666 " + n
            + "\r\nTEL;TYPE=WORK,FAX:+1 777 " + n + "\r\nADR;TYPE=WORK:;;" + n
            + " Main Street;Springfield;IL;62701;USA\r\n"
            + "NOTE:A note that is folded over\r\n two lines\\, with escapes\r\nEND:VCARD\r\n";
    }
    return text;
}

void BM_LoadCalendar20000(benchmark::State& state)
{
    // The same zone that the DTSTART lines name, so the machine's own setting does not decide the
    // result. It is set for the whole process and stays set for later benchmarks.
    qputenv("TZ", "Europe/Berlin");
    const QByteArray text = generatedCalendar(20000);
    size_t entries = 0;
    for (auto _ : state) {
        const CalendarContents c = ICalendarFile::parse(text, {});
        entries = c.entries.size();
        // Using the count keeps the compiler from dropping the parse as unused work.
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.counters["MB"] = text.size() / 1e6;
}
BENCHMARK(BM_LoadCalendar20000)->Unit(benchmark::kMillisecond);

void BM_LoadContacts5000(benchmark::State& state)
{
    const QByteArray text = generatedContacts(5000);
    size_t cards = 0;
    for (auto _ : state) {
        const VCardBook book = VCardParser::parse(text);
        cards = book.cards.size();
        benchmark::DoNotOptimize(cards);
    }
    state.counters["cards"] = double(cards);
    state.counters["MB"] = text.size() / 1e6;
}
BENCHMARK(BM_LoadContacts5000)->Unit(benchmark::kMillisecond);

// Through the whole interface, as the collection reads: files on disk, Items, Find.
void BM_ItemsAndFindAll(benchmark::State& state)
{
    qputenv("TZ", "Europe/Berlin");
    QTemporaryDir dir;
    QFile cal(dir.filePath(QStringLiteral("calendar.ics")));
    cal.open(QIODevice::WriteOnly);
    cal.write(generatedCalendar(20000));
    // Closing flushes the buffered bytes, so the whole file is there before the application object
    // reads the folder.
    cal.close();
    QFile vcf(dir.filePath(QStringLiteral("contacts.vcf")));
    vcf.open(QIODevice::WriteOnly);
    vcf.write(generatedContacts(5000));
    vcf.close();
    OutlookDataFolder folder;
    folder.path = dir.path() + QLatin1Char('/');
    folder.given = true;
    OutlookSubstituteApplication app(folder);
    // The Find text below writes its dates day first: 01/03/2024 is meant as 1 March, not 3
    // January. These settings belong to the process, not to this benchmark alone.
    processFormatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    processFormatSettings().dateSeparator = QLatin1Char('/');
    auto ns = app.GetNameSpace(QStringLiteral("MAPI"));
    for (auto _ : state) {
        int n = 0;
        // Items is asked for anew in each pass, while the application and namespace are kept. Find
        // starts the search and FindNext goes on from it on the same object, until a null result
        // ends the loop.
        auto items = ns->GetDefaultFolder(olFolderCalendar)->Items();
        for (auto i = items->Find(QStringLiteral("[Start] >= \"01/03/2024\" and [Start] <= \"31/03/2024\"")); i;
             i = items->FindNext())
            ++n;
        auto contacts = ns->GetDefaultFolder(olFolderContacts)->Items();
        for (auto i = contacts->Find(QStringLiteral("[FullName] > \"\"")); i; i = contacts->FindNext())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ItemsAndFindAll)->Unit(benchmark::kMillisecond);

// The collection's probing through the interface: half-hour steps over a year of a
// daily series at a quarter past, so no probe meets it and every one raises
// (17,568 probes, the worst case the collection can meet).
void BM_GetOccurrenceYearOfProbes(benchmark::State& state)
{
    const QByteArray text = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Daily\r\n"
                            "DTSTART:20240101T091500\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    CalendarContents c = ICalendarFile::parse(text, {});
    // The item shares ownership of its own copy of the entry, so it does not depend on c.
    OutlookAppointmentItem item(std::make_shared<const CalendarEntry>(c.entries.front()));
    auto pattern = item.GetRecurrencePattern();
    int probes = 0, misses = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counters show one pass and not the sum of all.
        probes = misses = 0;
        // A TDateTime counts days, so 0.5 is noon and 1.0 / 48 is half an hour. The step is added
        // before the probe, so the first one is at 12:30 on 1 January, and all fall on the hour or
        // half hour, 15 minutes from any 09:15 start.
        TDateTime t = dateOf(item.dateTime(QStringLiteral("Start"))) + 0.5;
        for (int i = 0; i < 366 * 48; ++i) {
            t += 1.0 / 48;
            ++probes;
            // A miss is reported by an exception, so the cost of throwing and catching is part of
            // the time measured.
            try {
                pattern->GetOccurrence(t);
            } catch (const std::exception&) {
                ++misses;
            }
        }
        benchmark::DoNotOptimize(misses);
    }
    state.counters["probes"] = double(probes);
    state.counters["misses"] = double(misses);
}
BENCHMARK(BM_GetOccurrenceYearOfProbes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
