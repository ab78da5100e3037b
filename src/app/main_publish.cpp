// vellora-publish: one publish pass without a window, for servers and cron.
// The same main window runs the pass, built but never shown, on Qt's
// offscreen platform. On standard error it says its warnings, errors, boxes and
// a summary line; with --verbose also every status text and log line, as they come.
#include "app/GetMailAccountInfo.h"
#include "app/MainFormSetup.h"
#include "app/ProcessSetup.h"
#include "app/ProgramValues.h"
#include "app/TZUNMainForm.h"
#include "platform/BrowserLauncher.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/RuntimeFolder.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TerminationSignals.h"
#include "publish/PassEnd.h"
#include "settings/NameRule.h"
#include "settings/ProfileStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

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

// The window of every pass; with verbose it also says on standard error what
// its status bar would show.
class HeadlessMainForm : public TZUNMainForm {
public:
    using TZUNMainForm::TZUNMainForm;

    void setPanelText(int panel, const QString& text) override
    {
        TZUNMainForm::setPanelText(panel, text);
        if (m_verbose && !text.isEmpty())
            say(QStringLiteral("status: ") + text);
    }
    void setVerbose(bool verbose) { m_verbose = verbose; }

    // Nobody to ask: a server that cannot be verified is refused.
    bool askTrustServer(const QString&, const QString&) override { return false; }

private:
    bool m_verbose = false;
};

// The pages a pass left in the staging folder.
int pagesIn(const QString& folder)
{
    return int(QDir(folder).entryList({ QStringLiteral("*.htm") }, QDir::Files).size());
}

// The previews would open a browser; here they say what they would open.
class PrintingBrowserLauncher : public BrowserLauncher {
public:
    void open(const QUrl& url) override { say(QStringLiteral("preview: ") + url.toDisplayString()); }
};

} // namespace

int main(int argc, char* argv[])
{
    ensureRuntimeFolder();
    // Never a display: the window is built, not shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellora-publish"));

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
    parser.addOption(wait);
    parser.addOption(initials);
    parser.addOption(verbose);
    if (!parser.parse(QCoreApplication::arguments())) {
        say(parser.errorText());
        return kExitNotStarted;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", parser.helpText().toLocal8Bit().constData());
        return kExitNormal;
    }
    bool waitOk = false;
    const int waitSeconds = parser.value(wait).toInt(&waitOk);
    if (!waitOk || waitSeconds < 0 || parser.positionalArguments().size() > 1) {
        say(QStringLiteral("vellora-publish: bad arguments; see --help"));
        return kExitNotStarted;
    }

    const QString logProblem = prepareProcess();
    if (!logProblem.isEmpty())
        say(QStringLiteral("vellora-publish: ") + logProblem);
    // kill, Ctrl+C or a closed terminal: the pass stops at its next safe point.
    std::unique_ptr<TerminationSignals> endSignals;
    try {
        endSignals = std::make_unique<TerminationSignals>();
    } catch (const std::exception& e) {
        say(QStringLiteral("vellora-publish: ") + errorText(e));
    }
    // Every box is said and answered at once: Cancel, or Abort where the box has it.
    ScriptedDialogs boxes;
    boxes.setWhileShown([](const ScriptedDialogs::Shown& shown) {
        QString text = shown.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        say(QStringLiteral("message: ") + text);
    });
    PrintingBrowserLauncher browser;
    setBrowserLauncher(&browser);
    const LogEcho echo(parser.isSet(verbose));

    MainFormSetup setup = MainFormSetup::fromProcess();
    setup.arguments.clear(); // neither "/ShortCut" nor "/Minimize"
    // A profile's "AutoRun" writes the log-on entry: it starts the window, not this.
    setup.windowProgram = setup.programDir + QStringLiteral("vellora");
    HeadlessMainForm form(setup);
    form.setVerbose(parser.isSet(verbose));
    form.setEndRequested([] { return TerminationSignals::received(); });
    form.FormCreate();
    if (form.ended())
        return kExitNotStarted;
    if (!parser.positionalArguments().isEmpty()) {
        const QString name = parser.positionalArguments().constFirst();
        bool stored = false;
        for (const QString& known : readProfileNames(form.localMachine()))
            stored = stored || applyNameRule(known) == applyNameRule(name);
        if (!stored) {
            say(QStringLiteral("vellora-publish: no profile named ") + name);
            return kExitNotStarted;
        }
        form.LoadProfile(name);
    }
    if (parser.isSet(initials)) {
        form.edInitials->setText(parser.value(initials));
        form.setPassSavesProfile(false); // for this pass only
    }
    // What showing the window does for a pass, without arming the scheduler.
    VersionText = versionTextFrom(fileVersionText());
    GetMailAccountInfo(form.currentUser(), form.FMailDisplayName, form.FMailAddress);

    form.setStagingLockWait(waitSeconds * 1000);
    QElapsedTimer passTime;
    passTime.start();
    {
        const LogSession logOpenedOnce;
        form.PublishNow();
    }

    const PassEnd end = form.lastPassEnd();
    const QString summary = QStringLiteral(" (%1 pages written, %2 files sent, %3 s)")
                                .arg(pagesIn(form.stagingFolder()))
                                .arg(form.lastPassFilesSent())
                                .arg(double(passTime.elapsed()) / 1000, 0, 'f', 2);
    if (end == PassEnd::Normal)
        say(QStringLiteral("vellora-publish: pages in ") + form.stagingFolder() + summary);
    else {
        // What went wrong, so that the user can tell what to change.
        if (!form.lastPassError().isEmpty())
            say(QStringLiteral("vellora-publish: ") + form.lastPassError());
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
