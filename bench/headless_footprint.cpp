// What vellora-publish costs as a process, side by side in one run:
//
//  - peak memory of a pass on the bundled sample (--initials demo, as scripts/run does);
//  - peak memory of a 365-day pass over 20,000 appointments (a tenth of them
//    weekly series) and 5,000 contacts;
//  - the time of vellora-publish --help beside a bare QCoreApplication start
//    (bench_bare_core_start), medians over the rounds, the two alternating.
//
// Peak memory is the child's ru_maxrss. A child's peak carries over the
// process it was forked from, so a fresh copy of this small program (linked
// with the core library only) forks each child; its own floor, measured with
// /bin/true, is printed beside the figures.
//
// Run: build/bench/bench_headless_footprint [rounds]   (Release builds for figures)
#include "base/DateTime.h"
#include "settings/Profile.h"
#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryLocations.h"

#include "support/CalendarBench.h"
#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kChildPeak = "/tmp/bench_headless_footprint.peak";
const char* const kChildErrors = "/tmp/bench_headless_footprint.stderr";

int measureMain(char** argv)
{
    return measureChildPeak(argv, kChildPeak);
}

ChildRun runChild(const QStringList& argv, const QStringList& environment, bool measurePeak)
{
    return runChildProcess(argv, environment, measurePeak, kChildPeak, kChildErrors);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A tenth of the entries weekly series, a seventeenth private.
QByteArray calendarText(TDateTime from, int count)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//footprint//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const TDateTime start = dateOf(from) + (i * 11 % 364) + encodeTime(8 + i % 10, (i % 2) * 30, 0, 0);
        text += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nSUMMARY:Appointment number "
            + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40)
            + "\r\nDTSTART:" + localStamp(start) + "\r\nDTEND:" + localStamp(start + 1.0 / 24) + "\r\n";
        if (i % 17 == 0)
            text += "CLASS:PRIVATE\r\n";
        if (i % 10 == 0)
            text += "RRULE:FREQ=WEEKLY;COUNT=26\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Copies a folder's files and subfolders.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            copyTree(info.filePath(), to + QLatin1Char('/') + info.fileName());
        else
            QFile::copy(info.filePath(), to + QLatin1Char('/') + info.fileName());
    }
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long medianOf(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--measure") == 0)
        return measureMain(argv);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString buildDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
    const QString publisher = QDir::cleanPath(buildDir + QStringLiteral("vellora-publish"));
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_core_start");

    // A portable program folder of its own: the executable, the images, the templates and the sample.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program/"));
    copyTree(QStringLiteral(VELLORA_SOURCE_DIR "/assets"), program);
    QFile::copy(publisher, program + QStringLiteral("vellora-publish"));
    writeFile(program + QStringLiteral(".portable"), QByteArray());

    // The year: 20,000 appointments and 5,000 contacts, a profile of 365 days.
    const QString year = dir.filePath(QStringLiteral("year/"));
    writeFile(year + QStringLiteral("calendar.ics"), calendarText(now(), 20000));
    writeFile(year + QStringLiteral("contacts.vcf"), contactsText(5000));
    const QString yearHive = dir.filePath(QStringLiteral("year-settings/HKLM.reg"));
    QDir().mkpath(dir.filePath(QStringLiteral("year-settings")));
    // "ab" as the goal was set (classic pages, the series' first dates only);
    // "cd" as a new profile starts now (modern pages, every occurrence).
    Profile profile;
    profile.initials = QStringLiteral("ab");
    profile.webPassword = QStringLiteral("pw");
    profile.dayDuration = 365;
    profile.pageStyle = 0;
    profile.showAllOccurrences = false;
    writeProfile(RegistryHive(localMachineRootName(), yearHive), profile);
    Profile fresh;
    fresh.initials = QStringLiteral("cd");
    fresh.webPassword = QStringLiteral("pw2");
    fresh.dayDuration = 365;
    writeProfile(RegistryHive(localMachineRootName(), yearHive), fresh);

    const QStringList common = { QStringLiteral("HOME=") + dir.filePath(QStringLiteral("home")),
        QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config")), QStringLiteral("VELLORA_HKCU=") };
    const QStringList sampleEnvironment = common
        + QStringList { QStringLiteral("VELLORA_OUTLOOK_DATA=") + program + QStringLiteral("sample/"),
              QStringLiteral("VELLORA_HKLM=") + dir.filePath(QStringLiteral("sample-settings/HKLM.reg")) };
    const QStringList yearEnvironment = common
        + QStringList { QStringLiteral("VELLORA_OUTLOOK_DATA=") + year, QStringLiteral("VELLORA_HKLM=") + yearHive };
    const QString exe = program + QStringLiteral("vellora-publish");

    std::vector<long> floorPeak, samplePeak, yearPeak, freshPeak;
    std::vector<double> sampleTime, yearTime, freshTime, helpTime, bareTime;
    for (int round = 0; round < rounds; ++round) {
        floorPeak.push_back(runChild({ QStringLiteral("/bin/true") }, {}, true).peakKilobytes);
        const ChildRun sample
            = runChild({ exe, QStringLiteral("--initials"), QStringLiteral("demo") }, sampleEnvironment, true);
        const ChildRun pass = runChild({ exe, QStringLiteral("ab") }, yearEnvironment, true);
        const ChildRun freshPass = runChild({ exe, QStringLiteral("cd") }, yearEnvironment, true);
        if (sample.status != 0 || pass.status != 0 || freshPass.status != 0)
            qFatal("vellora-publish ended with %d, %d and %d; see %s", sample.status, pass.status, freshPass.status,
                kChildErrors);
        freshPeak.push_back(freshPass.peakKilobytes);
        freshTime.push_back(freshPass.seconds);
        samplePeak.push_back(sample.peakKilobytes);
        sampleTime.push_back(sample.seconds);
        yearPeak.push_back(pass.peakKilobytes);
        yearTime.push_back(pass.seconds);
        for (int i = 0; i < 10; ++i) {
            helpTime.push_back(runChild({ exe, QStringLiteral("--help") }, common, false).seconds);
            bareTime.push_back(runChild({ bare }, common, false).seconds);
        }
    }

    const double help = medianOf(helpTime);
    const double bareStart = medianOf(bareTime);
    std::printf("vellora-publish, %d rounds (medians)                peak memory    time\n", rounds);
    std::printf("  launcher floor (/bin/true)                        %6.1f MB\n", medianOf(floorPeak) / 1024.0);
    std::printf("  pass on the bundled sample                        %6.1f MB   %6.3f s   (goal <= 16 MB)\n",
        medianOf(samplePeak) / 1024.0, medianOf(sampleTime));
    std::printf("  365-day pass, 20,000 events and 5,000 cards       %6.1f MB   %6.3f s   (goal <= 45 MB)\n",
        medianOf(yearPeak) / 1024.0, medianOf(yearTime));
    std::printf("  the same as a new profile (modern, every occurrence) %6.1f MB   %6.3f s\n",
        medianOf(freshPeak) / 1024.0, medianOf(freshTime));
    std::printf("  vellora-publish --help                                          %6.4f s\n", help);
    std::printf("  bare QCoreApplication start                                     %6.4f s\n", bareStart);
    std::printf("  --help / bare start                                             %6.2fx     (goal <= 1.2x)\n",
        bareStart > 0 ? help / bareStart : 0);
    return 0;
}
