// What a pass costs beside what its work costs, in one run: a 365-day pass over
// 20,000 appointments (2,000 of them weekly series) and 5,000 contacts.
//
//  - reading: the collection (calendar.ics opened to the records sorted, and the
//    contacts) beside libical's own parse of the whole file with a walk over its
//    VEVENTs and every RRULE expanded, plus reading the .vcf;
//  - contacts: their collection alone beside reading the .vcf, and beside reading
//    it as text (decoded and split into its lines, the least any reader does);
//  - whole pass: vellora-publish without upload, beside writing the pages it
//    left once each;
//  - peak memory: vellora-publish beside a process that only runs the bare
//    libical reader, at 20,000 and 50,000 appointments;
//  - a pass over 100,000 open-ended daily series, beside libical's parse and walk
//    of the same file (an open-ended rule expanded by libical has no end).
//
// The two sides of each figure alternate over the rounds; medians are printed.
//  - with --upload: the whole headless pass of a smaller profile (366 pages,
//    the images and the templates) uploading to the loopback test server onto
//    the previous set, beside lftp's "mirror -R --delete" of the same staged
//    set alone onto its previous copy (goal at most 0.8), and the same pass
//    without its upload.
//
// Run: build/bench/bench_pass_cost [rounds] [an older vellora-publish]
//      build/bench/bench_pass_cost --upload [rounds] [connections]
//      (--upload-proftpd: the same to proftpd, a process per connection,
//      where the test server answers every connection from one thread)
// Given an older vellora-publish (one built from an earlier commit), the whole
// pass and the peak memory are measured for it too, in the same rounds, and its
// pages are compared with this build's byte for byte (but for the time in each
// page's "Updated" line).
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/ScriptedDialogs.h"
#include "gui/mainform/TZUNMainForm.h"
#include "outlook/CalendarCollection.h"
#include "outlook/ContactCollection.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"
#include "publish/FileCopier.h"
#include "publish/PassNames.h"
#include "settings/MainFormSetup.h"

#include "support/CalendarBench.h"
#include "support/ChildRun.h"
#include "support/FtpTestServer.h"
#include "support/LftpMirror.h"
#include "support/SecureTestServers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <libical/ical.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>

namespace {

// The collection benchmark's calendar: a tenth of the entries weekly series.
QByteArray calendarText(TDateTime from, int count)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//pass cost//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const bool series = i % 10 == 0;
        const TDateTime start = dateOf(from) + (i * 11 % 364) + encodeTime(8 + i % 10, (i % 2) * 30, 0, 0);
        text += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nSUMMARY:Appointment number "
            + QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40)
            + "\r\nDTSTART:" + localStamp(start) + "\r\nDTEND:" + localStamp(start + 1.0 / 24) + "\r\n";
        if (i % 17 == 0)
            text += "CLASS:PRIVATE\r\n";
        if (series)
            text += "RRULE:FREQ=WEEKLY;COUNT=26\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

QByteArray dailySeriesText(TDateTime from, int count)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vellora bench//pass cost//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const TDateTime start = dateOf(from) + (i % 400) + encodeTime(8 + i % 10, (i % 4) * 15, 0, 0);
        text += "BEGIN:VEVENT\r\nUID:daily-" + QByteArray::number(i) + "\r\nSUMMARY:Daily " + QByteArray::number(i)
            + "\r\nDTSTART:" + localStamp(start) + "\r\nDTEND:" + localStamp(start + 1.0 / 24)
            + "\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// libical alone: the whole file parsed, its VEVENTs walked, every RRULE expanded.
size_t bareLibicalRead(const QString& calendar, const QString& contacts, bool expand)
{
    const QByteArray text = readFile(calendar);
    icalcomponent* root = icalparser_parse_string(text.constData());
    size_t seen = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        ++seen;
        if (!expand)
            continue;
        const icaltimetype start = icalcomponent_get_dtstart(e);
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_RRULE_PROPERTY)) {
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(p), start);
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it))
                ++seen;
            icalrecur_iterator_free(it);
        }
    }
    icalcomponent_free(root);
    seen += size_t(readFile(contacts).size());
    return seen;
}

struct Data {
    QTemporaryDir dir;
    QString outlook() const { return dir.filePath(QStringLiteral("outlook/")); }
    QString program() const { return dir.filePath(QStringLiteral("program/")); }
    // The same program folder with the older vellora-publish in it.
    QString olderProgram() const { return dir.filePath(QStringLiteral("older/")); }
    QString calendar() const { return outlook() + QStringLiteral("calendar.ics"); }
    QString contacts() const { return outlook() + QStringLiteral("contacts.vcf"); }

    Data(int appointments, int cards)
    {
        // BENCH_KEEP=1 leaves the folders for a look at the pages.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
        QDir().mkpath(outlook());
        QDir().mkpath(program());
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        writeFile(calendar(), calendarText(now(), appointments));
        writeFile(contacts(), contactsText(cards));
    }
};

// One collection as a pass makes it, then its contacts half again alone; the
// seconds of each.
std::pair<double, double> collectOnce(const Data& data)
{
    OutlookDataFolder folder;
    folder.path = data.outlook();
    folder.given = true;
    OutlookSubstituteApplication outlook(folder);
    DiscardingStatusSink status;
    TAppointmentList appointments;
    TContactList contacts;
    OutlookCollectionObjects objects;
    TDateTime rangeStart = 0, rangeEnd = 0;
    CollectionContext context {
        .outlook = &outlook,
        .appointments = appointments,
        .contacts = contacts,
        .objects = objects,
        .rangeStart = rangeStart,
        .rangeEnd = rangeEnd,
        .stagingFolder = passNames({ .stagingRoot = data.program(), .initials = QStringLiteral("ik") }).stagingFolder,
        .initialsText = QStringLiteral("ik"),
        .dayDurationText = QStringLiteral("365"),
        .status = status,
        .refuseInitials = [] {},
        .searchMade = [] {},
        .terminationRequested = [] { return false; },
        .deleteFiles = DeleteFilesByMask,
    };
    QElapsedTimer t;
    t.start();
    if (!collectOutlookData(context))
        qFatal("initials refused");
    const double whole = double(t.nsecsElapsed()) / 1e9;
    if (appointments.Count() == 0 || contacts.Count() == 0)
        qFatal("nothing collected");
    t.restart();
    ContactCollection::collect(context);
    return { whole, double(t.nsecsElapsed()) / 1e9 };
}

// Stores the profile the headless passes run: initials "ik", a year, no upload.
void storeProfile(const Data& data)
{
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    MainFormSetup s;
    s.programDir = data.program();
    s.localMachineHivePath = data.program() + QStringLiteral("registry/HKLM.reg");
    s.currentUserHivePath = data.dir.filePath(QStringLiteral("config/vellora/HKCU.reg"));
    TZUNMainForm form(s);
    form.FormCreate();
    form.edInitials->setText(QStringLiteral("ik"));
    form.WebPassword->setText(QStringLiteral("pw"));
    form.DayDuration->setValue(365);
    // The choices these figures were set for: classic pages, the series' first dates only.
    form.PageStyle->setCurrentIndex(0);
    form.ShowAllOccurrences->setChecked(false);
    form.Upload->setChecked(false);
    form.UploadIntranet->setChecked(false);
    form.SaveProfile();
    setDialogs(nullptr);
}

// The same profile uploading by plain FTP to the loopback test server.
// The server a pass uploads to: the loopback test server or proftpd.
struct UploadPeer {
    QString host;
    int port = 0;
    QString userName;
    QString password;
    std::function<QString(const QString&)> localPath;
};

void storeUploadProfile(const Data& data, const UploadPeer& server, int connections, bool upload = true)
{
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    MainFormSetup s;
    s.programDir = data.program();
    s.localMachineHivePath = data.program() + QStringLiteral("registry/HKLM.reg");
    s.currentUserHivePath = data.dir.filePath(QStringLiteral("config/vellora/HKCU.reg"));
    TZUNMainForm form(s);
    form.FormCreate();
    form.edInitials->setText(QStringLiteral("ik"));
    form.WebPassword->setText(QStringLiteral("pw"));
    form.DayDuration->setValue(365);
    // The choices these figures were set for: classic pages, the series' first dates only.
    form.PageStyle->setCurrentIndex(0);
    form.ShowAllOccurrences->setChecked(false);
    form.Upload->setChecked(upload);
    form.UploadIntranet->setChecked(false);
    form.edHostName->setText(server.host);
    form.ProxyPort->setText(QString::number(server.port));
    form.edUserName->setText(server.userName);
    form.edPassword->setText(server.password);
    form.edUploadDir->setText(QStringLiteral("/"));
    form.cbSecureConnection->setCurrentIndex(0);
    form.seConnections->setValue(connections);
    form.SaveProfile();
    setDialogs(nullptr);
}

// Standard error of the last child, for when it fails; the peak a --measure copy writes.
const char* const kChildErrors = "/tmp/bench_pass_cost.stderr";
const char* const kChildPeak = "/tmp/bench_pass_cost.peak";

ChildRun runChild(const QStringList& argv, const QStringList& environment, bool measurePeak = false)
{
    return runChildProcess(argv, environment, measurePeak, kChildPeak, kChildErrors);
}

int measureMain(char** argv)
{
    return measureChildPeak(argv, kChildPeak);
}

QStringList publisherEnvironment(const Data& data)
{
    return { QStringLiteral("HOME=") + data.dir.filePath(QStringLiteral("home")),
        QStringLiteral("XDG_CONFIG_HOME=") + data.dir.filePath(QStringLiteral("config")),
        QStringLiteral("VELLORA_OUTLOOK_DATA=") + data.outlook(), QStringLiteral("VELLORA_HKLM="),
        QStringLiteral("VELLORA_HKCU=") };
}

ChildRun publishOnce(const Data& data, const QStringList& arguments = {}, bool measurePeak = false, bool older = false)
{
    const QString program = older ? data.olderProgram() : data.program();
    const ChildRun run = runChild(QStringList { program + QStringLiteral("vellora-publish") } + arguments,
        publisherEnvironment(data), measurePeak);
    if (run.status != 0)
        qFatal(
            "vellora-publish ended with %d: %s", run.status, readFile(QString::fromLatin1(kChildErrors)).constData());
    return run;
}

// The pages the pass left, written again once each.
double writePagesOnce(const Data& data, QTemporaryDir& to)
{
    const QString staging = data.program() + QStringLiteral("ik/");
    std::vector<std::pair<QString, QByteArray>> pages;
    for (const QString& name : QDir(staging).entryList(QDir::Files))
        pages.emplace_back(name, readFile(staging + name));
    QElapsedTimer t;
    t.start();
    for (const auto& [name, bytes] : pages)
        writeFile(to.filePath(name), bytes);
    return double(t.nsecsElapsed()) / 1e9;
}

// The program folder as a build folder has it: the vellora-publish beside this
// benchmark, the images and the template folders.
void installProgram(const Data& data)
{
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
    QFile::copy(build + QStringLiteral("vellora-publish"), data.program() + QStringLiteral("vellora-publish"));
    // A build folder is a portable program folder: settings, log and staging inside it.
    writeFile(data.program() + QStringLiteral(".portable"), {});
    for (const QString& name : QDir(build).entryList({ QStringLiteral("*.gif") }, QDir::Files))
        QFile::copy(build + name, data.program() + name);
    for (const QString& folder : { QStringLiteral("zun"), QStringLiteral("zunlocal") }) {
        QDir().mkpath(data.program() + folder);
        for (const QString& name : QDir(build + folder).entryList(QDir::Files))
            QFile::copy(build + folder + QLatin1Char('/') + name, data.program() + folder + QLatin1Char('/') + name);
    }
    storeProfile(data);
}

// A copy of the program folder, its settings included, running the older publisher.
void installOlderProgram(const Data& data, const QString& olderPublisher)
{
    if (QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), data.program(), data.olderProgram() }) != 0)
        qFatal("cannot copy the program folder");
    QFile::remove(data.olderProgram() + QStringLiteral("vellora-publish"));
    if (!QFile::copy(olderPublisher, data.olderProgram() + QStringLiteral("vellora-publish")))
        qFatal("cannot copy %s", qPrintable(olderPublisher));
}

// The pages of this build and of the older one that differ, but for the time of
// the "Updated" line.
QStringList differingPages(const Data& data)
{
    static const QRegularExpression updated(QStringLiteral("Updated [^<]* by "));
    const QString ours = data.program() + QStringLiteral("ik/"), theirs = data.olderProgram() + QStringLiteral("ik/");
    QStringList names = QDir(ours).entryList(QDir::Files);
    if (names != QDir(theirs).entryList(QDir::Files))
        return { QStringLiteral("(the lists of files)") };
    QStringList differing;
    for (const QString& name : names) {
        QString a = QString::fromLatin1(readFile(ours + name)), b = QString::fromLatin1(readFile(theirs + name));
        a.replace(updated, QStringLiteral("Updated - by "));
        b.replace(updated, QStringLiteral("Updated - by "));
        if (a != b)
            differing << name;
    }
    return differing;
}

int childMain(const QStringList& args)
{
    // --bare-reader|--bare-parse <calendar> <contacts>
    return bareLibicalRead(args[2], args[3], args[1] == QLatin1String("--bare-reader")) > 0 ? 0 : 1;
}

} // namespace

// The whole pass with its upload beside lftp's mirror of the staged set.
int uploadMain(int rounds, int connections, bool proftpd)
{
    FtpTestServer pyftpdlib;
    std::unique_ptr<ProftpdServer> multiProcess;
    UploadPeer server;
    if (proftpd) {
        multiProcess = std::make_unique<ProftpdServer>(ProftpdServer::Options { ProftpdServer::Plain });
        if (!multiProcess->isRunning())
            qFatal("no proftpd: %s %s", qPrintable(multiProcess->skipReason()), qPrintable(multiProcess->errorText()));
        ProftpdServer* p = multiProcess.get();
        server = { p->host(), p->port(), p->userName(), p->password(),
            [p](const QString& path) { return p->localPath(path); } };
    } else {
        if (!pyftpdlib.isRunning())
            qFatal("no FTP server: %s", qPrintable(pyftpdlib.errorText()));
        server = { pyftpdlib.host(), pyftpdlib.port(), QStringLiteral("user"), QStringLiteral("secret"),
            [&pyftpdlib](const QString& path) { return pyftpdlib.localPath(path); } };
    }
    Data data(2000, 500);
    installProgram(data);
    storeUploadProfile(data, server, connections);
    const QString staging = data.program() + QStringLiteral("ik/");
    // Round 0 puts the previous sets in place and is not counted.
    std::vector<double> pass, lftp, alone;
    for (int r = 0; r <= rounds; ++r) {
        // The same pass without its upload: what reading and writing the pages cost.
        storeUploadProfile(data, server, connections, false);
        const double withoutUpload = publishOnce(data).seconds;
        storeUploadProfile(data, server, connections);
        const double ours = publishOnce(data).seconds;
        // Every staged file newer, so that the mirror sends each again as the pass does.
        const timeval times[2] = { { 1700000000 + r * 60, 0 }, { 1700000000 + r * 60, 0 } };
        for (const QString& name : QDir(staging).entryList(QDir::Files))
            ::utimes(QFile::encodeName(staging + name).constData(), times);
        bool ok = false;
        const double mirror = lftpMirror(server.host, server.port, server.userName, server.password, staging,
            QStringLiteral("/lftp"), ok, { QStringLiteral("--delete") });
        if (!ok)
            qFatal("lftp failed");
        if (r > 0) {
            pass.push_back(ours);
            lftp.push_back(mirror);
            alone.push_back(withoutUpload);
        }
    }
    const int files = int(QDir(server.localPath(QStringLiteral("/zun/ik"))).entryList(QDir::Files).size());
    std::printf("%s: ", proftpd ? "proftpd" : "pyftpdlib");
    std::printf("whole headless pass, %d files in the user's folder, %d connections, onto the previous set: %.3f s; "
                "lftp mirror -R --delete of the staged set: %.3f s (medians of %d rounds); ratio %.2f (goal at most "
                "0.8)\n",
        files, connections, medianOf(pass), medianOf(lftp), rounds, medianOf(pass) / medianOf(lftp));
    std::printf("the same pass without its upload: %.3f s\n", medianOf(alone));
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--measure")
        return measureMain(argv);
    if (argc >= 4 && (QByteArray(argv[1]) == "--bare-reader" || QByteArray(argv[1]) == "--bare-parse")) {
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return childMain(args);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 2 && (QByteArray(argv[1]) == "--upload" || QByteArray(argv[1]) == "--upload-proftpd"))
        return uploadMain(argc > 2 ? std::max(1, atoi(argv[2])) : 5, argc > 3 ? std::max(1, atoi(argv[3])) : 2,
            QByteArray(argv[1]) == "--upload-proftpd");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString olderPublisher = argc > 2 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : QString();
    const bool withOlder = !olderPublisher.isEmpty();
    const QString self = QCoreApplication::applicationFilePath();

    Data year(20000, 5000);
    installProgram(year);
    if (withOlder)
        installOlderProgram(year, olderPublisher);
    const bool hasVerbose = runChild({ year.program() + QStringLiteral("vellora-publish"), QStringLiteral("--verbose"),
                                         QStringLiteral("--help") },
                                {})
                                .status
        == 0;

    std::vector<double> collect, contacts, bare, bareNoExpand, vcf, vcfText, pass, passVerbose, passOlder, write;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(bareLibicalRead(year.calendar(), year.contacts(), true));
        bare.push_back(double(t.nsecsElapsed()) / 1e9);
        const auto [whole, cards] = collectOnce(year);
        collect.push_back(whole);
        contacts.push_back(cards);
        t.restart();
        benchmark::DoNotOptimize(bareLibicalRead(year.calendar(), year.contacts(), false));
        bareNoExpand.push_back(double(t.nsecsElapsed()) / 1e9);
        t.restart();
        benchmark::DoNotOptimize(readFile(year.contacts()).size());
        vcf.push_back(double(t.nsecsElapsed()) / 1e9);
        t.restart();
        benchmark::DoNotOptimize(
            QString::fromUtf8(readFile(year.contacts())).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
        vcfText.push_back(double(t.nsecsElapsed()) / 1e9);
        pass.push_back(publishOnce(year).seconds);
        // A publisher without --verbose says everything anyway.
        if (hasVerbose)
            passVerbose.push_back(publishOnce(year, { QStringLiteral("--verbose") }).seconds);
        if (withOlder)
            passOlder.push_back(publishOnce(year, {}, false, true).seconds);
        QTemporaryDir to;
        write.push_back(writePagesOnce(year, to));
    }
    std::printf("20,000 appointments (2,000 weekly series), 5,000 contacts, 365 days; medians of %d rounds\n", rounds);
    std::printf("  collection          %.3f s   bare libical read, RRULEs expanded, .vcf read %.3f s   ratio %.2f "
                "(%.2f without the expansion)\n",
        medianOf(collect), medianOf(bare), medianOf(collect) / medianOf(bare),
        medianOf(collect) / medianOf(bareNoExpand));
    std::printf("  contacts            %.4f s   reading the .vcf %.4f s   ratio %.1f   as text %.4f s   ratio %.1f\n",
        medianOf(contacts), medianOf(vcf), medianOf(contacts) / medianOf(vcf), medianOf(vcfText),
        medianOf(contacts) / medianOf(vcfText));
    std::printf("  whole pass          %.3f s (with --verbose %.3f s)   writing its %d pages once %.3f s\n",
        medianOf(pass), medianOf(passVerbose),
        int(QDir(year.program() + QStringLiteral("ik/")).entryList(QDir::Files).size()), medianOf(write));
    if (withOlder) {
        const QStringList differing = differingPages(year);
        std::printf("  whole pass, older   %.3f s (%s)   its pages %s\n", medianOf(passOlder),
            qPrintable(QFileInfo(olderPublisher).absolutePath()),
            differing.isEmpty()
                ? "the same, byte for byte"
                : qPrintable(QStringLiteral("differ: ") + differing.mid(0, 5).join(QStringLiteral(", "))));
    }

    for (int appointments : { 20000, 50000 }) {
        Data d(appointments, 5000);
        installProgram(d);
        if (withOlder)
            installOlderProgram(d, olderPublisher);
        std::vector<double> ours, theirs, older;
        for (int r = 0; r < std::max(1, rounds / 2); ++r) {
            theirs.push_back(
                double(runChild({ self, QStringLiteral("--bare-reader"), d.calendar(), d.contacts() }, {}, true)
                           .peakKilobytes));
            ours.push_back(double(publishOnce(d, {}, true).peakKilobytes));
            if (withOlder)
                older.push_back(double(publishOnce(d, {}, true, true).peakKilobytes));
        }
        std::printf("  peak memory, %d appointments: pass %.0f MB   bare libical reader %.0f MB   ratio %.2f",
            appointments, medianOf(ours) / 1024, medianOf(theirs) / 1024, medianOf(ours) / medianOf(theirs));
        if (withOlder)
            std::printf(
                "   (older pass %.0f MB, ratio %.2f)", medianOf(older) / 1024, medianOf(older) / medianOf(theirs));
        std::printf("\n");
    }

    // 100,000 open-ended daily series starting over 400 days: recurrence work for
    // series whose start is an occurrence must not run through their windows.
    Data daily(0, 0);
    writeFile(daily.calendar(), dailySeriesText(now(), 100000));
    installProgram(daily);
    const ChildRun run = publishOnce(daily, {}, true);
    const ChildRun parse
        = runChild({ self, QStringLiteral("--bare-parse"), daily.calendar(), daily.contacts() }, {}, true);
    std::printf("  100,000 open-ended daily series: pass %.2f s, peak memory %.0f MB   bare libical parse and walk "
                "%.2f s, %.0f MB\n",
        run.seconds, double(run.peakKilobytes) / 1024, parse.seconds, double(parse.peakKilobytes) / 1024);
    return 0;
}
