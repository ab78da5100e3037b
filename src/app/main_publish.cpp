// vellora-publish: one publish pass without a window, for servers and cron.
// The pass runs over the stored profile on the core library alone: no window,
// no display. On standard error it says its warnings, errors, boxes and a
// summary line; with --verbose also every status text and log line, as they come.
#include "base/BrowserLauncher.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/ScriptedDialogs.h"
#include "base/fs/AppLocations.h"
#include "base/fs/FolderPath.h"
#include "base/fs/Folders.h"
#include "base/fs/RuntimeFolder.h"
#include "base/text/FormatSettings.h"
#include "desktop/Autorun.h"
#include "desktop/TerminationSignals.h"
#include "outlook/OutlookAutomation.h"
#include "publish/PassEnd.h"
#include "publish/PassStep.h"
#include "publish/PublishPass.h"
#include "settings/GetMailAccountInfo.h"
#include "settings/MainFormSetup.h"
#include "settings/Profile.h"
#include "settings/ProfileStore.h"
#include "settings/ProgramValues.h"
#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryLocations.h"
#include "sources/DesktopCalendars.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

// The exit status for each kind of end; the README and --help list them.
enum ExitStatus {
    kExitNormal = 0,
    kExitNotStarted = 1,
    kExitSettings = 2,
    kExitNoPages = 3,
    kExitFileServer = 4,
    kExitConnect = 5,
    kExitIncomplete = 6,
    kExitStep = 7,
    kExitBusy = 8,
    kExitInterrupted = 9,
    kExitSource = 10,
    kExitUnverified = 11,
    kExitNotWritable = 12,
};

const char* const kExitHelp = "Exit status:\n"
                              "  0  the pass ran to its end (every file sent, or no FTP upload asked for)\n"
                              "  1  no pass: bad arguments, or no Outlook data to attach to\n"
                              "  2  an FTP setting still holds its placeholder\n"
                              "  3  no pages written (the initials were refused, or a page writer failed)\n"
                              "  4  the file-server copy failed\n"
                              "  5  no FTP connection\n"
                              "  6  the FTP upload left files unsent\n"
                              "  7  another step failed (see the log line with its step number)\n"
                              "  8  another pass kept the staging folder locked\n"
                              "  9  interrupted by SIGTERM, SIGINT or SIGHUP (the staging folder's lock released)\n"
                              "  10 the calendar source could not be read (server not reached, login refused,\n"
                              "     not a calendar); nothing was emptied or uploaded\n"
                              "  11 the FTP server could not be verified (its certificate or host key)\n"
                              "  12 a folder or file could not be created or written (the staging folder,\n"
                              "     its lock, the settings hive or the log); the message names it\n";

int exitStatusOf(PassEnd end)
{
    switch (end) {
    case PassEnd::Normal:
        return kExitNormal;
    case PassEnd::AlreadyRunning:
    case PassEnd::StagingBusy:
        return kExitBusy;
    case PassEnd::NoPages:
        return kExitNoPages;
    case PassEnd::FileServerFailed:
        return kExitFileServer;
    case PassEnd::ValidationFailed:
        return kExitSettings;
    case PassEnd::ConnectFailed:
        return kExitConnect;
    case PassEnd::UploadIncomplete:
        return kExitIncomplete;
    case PassEnd::ServerUnverified:
        return kExitUnverified;
    case PassEnd::StepFailed:
        return kExitStep;
    case PassEnd::Interrupted:
        return kExitInterrupted;
    case PassEnd::SourceFailed:
        return kExitSource;
    case PassEnd::NotWritable:
        return kExitNotWritable;
    }
    return kExitStep;
}

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", escapedControls(text).toLocal8Bit().constData());
    std::fflush(stderr);
}

// Says the log's lines as they are made: with verbose those written to the log
// file, else the warnings and errors only (whether or not a log file is written).
class LogEcho {
public:
    explicit LogEcho(bool verbose)
    {
        setLogListener([verbose](const QString& line, int level, bool written) {
            if (verbose ? !written : level != LogWarning && level != LogError)
                return;
            for (const QString& part : line.split(QLatin1Char('\n'))) {
                const QString trimmed = part.trimmed();
                if (!trimmed.isEmpty())
                    say(QStringLiteral("log: ") + trimmed);
            }
        });
    }
    ~LogEcho() { setLogListener({}); }
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;
};

// The previews would open a browser; here they say what they would open.
class PrintingBrowserLauncher : public BrowserLauncher {
public:
    void open(const QUrl& url) override { say(QStringLiteral("preview: ") + url.toDisplayString()); }
};

// What the pass tells: with verbose, every status text; a refusal as the box
// the window would show (answered at once); nobody to trust a server.
class HeadlessObserver : public PassObserver {
public:
    explicit HeadlessObserver(bool verbose)
        : m_verbose(verbose)
    {
    }
    void setPanelText(int panel, const QString& text) override
    {
        m_panels[panel == StatePanel ? 0 : 1] = text;
        if (m_verbose && !text.isEmpty())
            say(QStringLiteral("status: ") + text);
    }
    QString panelText(int panel) const override { return m_panels[panel == StatePanel ? 0 : 1]; }
    bool windowIsNormal() const override { return true; }
    void setTrayHint(const QString&) override { }
    void settingsRefused(const ProfileFault& fault) override { dialogs().showMessage(fault.message); }
    bool stopRequested() const override { return TerminationSignals::received(); }

private:
    bool m_verbose = false;
    QString m_panels[2];
};

// ---- The options ----

struct PublishOptions {
    QString profile {}; // empty: the last one used
    int waitSeconds = 60;
    std::optional<QString> initials {};
    bool verbose = false;
    bool noSave = false;
};

// The options, or the status to end with at once (after --help, or bad arguments).
std::optional<PublishOptions> readOptions(int& endStatus)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs one publish pass of Vellora for Outlook without a window and ends.\n\n")
        + QString::fromLatin1(kExitHelp));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("profile"), QStringLiteral("The stored profile to publish; the last one used when left out."));
    const QCommandLineOption wait(QStringLiteral("wait"),
        QStringLiteral("Seconds to wait while another pass holds the staging folder (default 60)."),
        QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption initials(QStringLiteral("initials"),
        QStringLiteral("Initials to publish under, in place of the profile's."), QStringLiteral("initials"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
        QStringLiteral("Say every status text and log line of the pass, not only warnings, errors and a summary."));
    const QCommandLineOption noSave(QStringLiteral("no-save"),
        QStringLiteral("Store nothing: the profile is published as it is stored (for a read-only settings folder)."));
    parser.addOption(wait);
    parser.addOption(initials);
    parser.addOption(verbose);
    parser.addOption(noSave);
    if (!parser.parse(QCoreApplication::arguments())) {
        say(parser.errorText());
        endStatus = kExitNotStarted;
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", parser.helpText().toLocal8Bit().constData());
        endStatus = kExitNormal;
        return std::nullopt;
    }
    PublishOptions options;
    bool waitOk = false;
    options.waitSeconds = parser.value(wait).toInt(&waitOk);
    if (!waitOk || options.waitSeconds < 0 || parser.positionalArguments().size() > 1) {
        say(QStringLiteral("vellora-publish: bad arguments; see --help"));
        endStatus = kExitNotStarted;
        return std::nullopt;
    }
    options.profile = parser.positionalArguments().value(0);
    if (parser.isSet(initials))
        options.initials = parser.value(initials);
    options.verbose = parser.isSet(verbose);
    options.noSave = parser.isSet(noSave);
    return options;
}

// ---- The run ----

// The process-wide preparation the window's start makes, without its boxes and
// browser: the log and the regional settings with four year digits.
QString prepareHeadlessProcess()
{
    QString logProblem;
    try {
        const QString dir = QCoreApplication::applicationDirPath();
        LogFile = dir.isEmpty() ? QString() : logFilePath(dir + QLatin1Char('/'));
        LogEnabled = true;
        logProblem = prepareLog();
        FormatSettings settings = formatSettingsFromLocale(QLocale::system());
        settings.shortDateFormat = widenShortDateYear(settings.shortDateFormat);
        processFormatSettings() = settings;
        // The desktop's calendars come with their own package; without it there is no such choice.
        if (!dir.isEmpty())
            loadDesktopCalendarsPlugin(dir + QStringLiteral("/plugins/"));
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Application Initialization Exception: ") + errorText(e), LogInfo);
        dialogs().showMessage(QStringLiteral("RodEdav Initialization Exception: ") + errorText(e));
    }
    return logProblem;
}

struct HeadlessRun {
    // Set when the pass did not start (no profile of that name, nothing to attach to).
    std::optional<int> notStarted {};
    PassResult result {};
    double seconds = 0;
};

// The profile as the window would load it: the last one used, then the one
// named. A profile's "AutoRun" keeps the log-on entry on the window's program,
// as loading it into the window does.
std::optional<Profile> loadProfileToPublish(
    const RegistryHive& localMachine, const PublishOptions& options, const QString& windowProgram)
{
    Profile profile;
    bool autoRun = profile.autoRun;
    const auto keepAutoRun = [&](const Profile& loaded) {
        if (loaded.autoRun == autoRun)
            return;
        autoRun = loaded.autoRun;
        try {
            setAutorun(autoRun, windowProgram);
        } catch (const std::exception& e) {
            dialogs().showMessage(errorText(e));
        }
    };
    // Storing nothing, it may read a hive it cannot write (a mounted secret).
    const ProfileAccess access = options.noSave ? ProfileAccess::ReadOnly : ProfileAccess::FullAccess;
    profile = readLastUsedProfile(localMachine, access);
    keepAutoRun(profile);
    if (!options.profile.isEmpty()) {
        if (!profileIsStored(localMachine, options.profile, access)) {
            say(QStringLiteral("vellora-publish: no profile named ") + options.profile);
            return std::nullopt;
        }
        profile = readProfile(localMachine, options.profile, profile, access);
        keepAutoRun(profile);
    }
    return profile;
}

// Outlook's calendar data: the running instance, else a new one; nothing when neither.
std::shared_ptr<OutlookApplication> attachToOutlook(const QString& programDir)
{
    markStep(PassStep::AttachOutlook);
    try {
        return GetActiveOutlookApplication(programDir);
    } catch (const std::exception&) {
        // Not running (its data is out of reach): said in the log, then started.
    }
    LogExceptionLocation();
    try {
        return CreateOutlookApplication(programDir);
    } catch (const std::exception&) {
    }
    return nullptr;
}

// The folders of the pass, as the window's start sets them.
PassEnvironment folderEnvironment(const MainFormSetup& setup)
{
    PassEnvironment environment;
    environment.programDir = AddTrailingBackslash(setup.programDir);
    environment.stagingRoot
        = setup.stagingRoot.isEmpty() ? environment.programDir : AddTrailingBackslash(setup.stagingRoot);
    environment.relativeServerRootBase = setup.relativeServerRootBase.isEmpty()
        ? environment.programDir
        : AddTrailingBackslash(setup.relativeServerRootBase);
    ProgramDir = environment.programDir;
    StagingRoot = environment.stagingRoot;
    return environment;
}

// The profile's staging folder; false, said as a box, when it cannot be made.
bool makeStagingFolder(const PassEnvironment& environment, const Profile& profile)
{
    try {
        makeFolders(environment.stagingRoot
                + passNames({ .stagingRoot = environment.stagingRoot, .initials = profile.initials }).initials,
            0755);
        return true;
    } catch (const std::exception& e) {
        dialogs().showMessage(errorText(e));
        return false;
    }
}

// What the window's start learns after attaching: the version, the mail
// account the titles name, the FTP bounds; and the options' lock wait.
void completeEnvironment(PassEnvironment& environment, const MainFormSetup& setup, const PublishOptions& options)
{
    VersionText = versionTextFrom(fileVersionText());
    environment.versionText = VersionText;
    GetMailAccountInfo(RegistryHive(currentUserRootName(), setup.currentUserHivePath), environment.mailDisplayName,
        environment.mailAddress);
    takeFtpBoundsFromProcess(environment);
    environment.lockWaitMilliseconds = options.waitSeconds * 1000;
}

// Initials given for one pass must become neither a profile of their own nor
// the last one used; --no-save stores nothing either.
void applyStoringOptions(
    Profile& profile, PassEnvironment& environment, const PublishOptions& options, const RegistryHive& localMachine)
{
    if (options.initials)
        profile.initials = *options.initials;
    if (!options.noSave && !options.initials)
        environment.saveProfile = [&localMachine](const Profile& p) { writeProfile(localMachine, p); };
}

// The pass itself, timed, its log opened once for all its lines.
void runTimedPass(HeadlessRun& run, const PassEnvironment& environment, const Profile& profile, bool verbose)
{
    HeadlessObserver observer(verbose);
    PublishPass pass(environment, observer, [&profile] { return profile; });
    bool publishing = false;
    QElapsedTimer passTime;
    passTime.start();
    {
        const LogSession logOpenedOnce;
        run.result = pass.run(publishing);
    }
    run.seconds = double(passTime.elapsed()) / 1000;
}

HeadlessRun runPass(const PublishOptions& options)
{
    HeadlessRun run;
    const MainFormSetup setup = MainFormSetup::fromProcess();
    const RegistryHive localMachine(localMachineRootName(), setup.localMachineHivePath);
    // A profile's "AutoRun" writes the log-on entry: it starts the window, not this.
    const std::optional<Profile> loaded = loadProfileToPublish(
        localMachine, options, AddTrailingBackslash(setup.programDir) + QStringLiteral("vellora"));
    if (!loaded) {
        run.notStarted = kExitNotStarted;
        return run;
    }
    Profile profile = *loaded;
    PassEnvironment environment = folderEnvironment(setup);
    // Without its staging folder the pass attaches to nothing.
    if (makeStagingFolder(environment, profile)) {
        environment.outlook = attachToOutlook(environment.programDir);
        if (!environment.outlook) {
            dialogs().showMessage(QStringLiteral("No Outlook installation found\rClosing Vellora"));
            run.notStarted = kExitNotStarted;
            return run;
        }
    }
    completeEnvironment(environment, setup, options);
    applyStoringOptions(profile, environment, options, localMachine);
    runTimedPass(run, environment, profile, options.verbose);
    return run;
}

// ---- The report ----

int report(const HeadlessRun& run, const QString& logProblem)
{
    if (run.notStarted)
        return *run.notStarted;
    const PassResult& result = run.result;
    const PassEnd end = result.end;
    const QString summary = QStringLiteral(" (%1 pages written, %2 files sent, %3 s)")
                                .arg(result.pagesWritten)
                                .arg(result.filesSent)
                                .arg(run.seconds, 0, 'f', 2);
    if (end == PassEnd::Normal)
        say(QStringLiteral("vellora-publish: pages in ") + result.stagingFolder + summary);
    else {
        // What went wrong, so that the user can tell what to change.
        if (!result.errorText.isEmpty())
            say(QStringLiteral("vellora-publish: ") + result.errorText);
        say(QStringLiteral("vellora-publish: ") + passEndName(end) + summary);
    }
    if (end == PassEnd::ServerUnverified)
        say(QStringLiteral("vellora-publish: to trust the server, publish once from the window and answer OK, "
                           "or enter the key shown above as the profile's server key"));
    // The pages went out, but nothing of the pass was logged: a timer must hear of it.
    if (end == PassEnd::Normal && !logProblem.isEmpty())
        return kExitNotWritable;
    return exitStatusOf(end);
}

// Every box is said and answered at once: Cancel, or Abort where the box has it.
void sayEveryBox(ScriptedDialogs& boxes)
{
    boxes.setWhileShown([](const ScriptedDialogs::Shown& shown) {
        QString text = shown.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        say(QStringLiteral("message: ") + text);
    });
}

// kill, Ctrl+C or a closed terminal: the pass stops at its next safe point.
std::unique_ptr<TerminationSignals> catchEndSignals()
{
    try {
        return std::make_unique<TerminationSignals>();
    } catch (const std::exception& e) {
        say(QStringLiteral("vellora-publish: ") + errorText(e));
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    ensureRuntimeFolder();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellora-publish"));

    int endStatus = kExitNormal;
    const std::optional<PublishOptions> options = readOptions(endStatus);
    if (!options)
        return endStatus;

    ScriptedDialogs boxes;
    sayEveryBox(boxes);
    const QString logProblem = prepareHeadlessProcess();
    if (!logProblem.isEmpty())
        say(QStringLiteral("vellora-publish: ") + logProblem);
    const std::unique_ptr<TerminationSignals> endSignals = catchEndSignals();
    PrintingBrowserLauncher browser;
    setBrowserLauncher(&browser);
    const LogEcho echo(options->verbose);

    return report(runPass(*options), logProblem);
}
