/*
 * Turns the profile and the environment into the steps of one publish pass and runs them. run()
 * fills a table of callbacks, and runPublishPass decides which of them are called. collect() hands
 * the records to the collection, the page writers read them through pageInputsOf, and the copy and
 * upload steps take the staged files from there. The steps read the profile again when they begin,
 * so a field edited in between counts from the next step on. They share m_records, m_hostSplit and
 * m_sourceOwnerName, so the collection has to come before the pages.
 */
#include "publish/PublishPass.h"

#include "base/DateTime.h"
#include "base/Log.h"
#include "base/fs/XdgFolders.h"
#include "base/text/NumberText.h"
#include "net/ftp/FtpClient.h"
#include "net/http/SourceError.h"
#include "outlook/substitute/OutlookSubstituteApplication.h"
#include "pages/CalendarFeed.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/ModernCalendarPages.h"
#include "pages/ModernContactsPage.h"
#include "pages/ModernTodayPage.h"
#include "pages/TodayPage.h"
#include "publish/FileCopier.h"
#include "publish/LocalFiles.h"
#include "publish/LocalStaging.h"
#include "publish/PublishRun.h"
#include "settings/NameRule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

// Storage for the records a caller does not supply. m_records points into it, so it has to live as
// long as the pass.
struct PublishPass::OwnRecords {
    TAppointmentList appointments;
    TContactList contacts;
    OutlookCollectionObjects objects;
    TDateTime rangeStart = 0;
    TDateTime rangeEnd = 0;
};

namespace {

TDateTime timeValue(const QTime& time)
{
    return encodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

OutlookDataFolder chosenFolder(const QString& text, const QString& programDir)
{
    OutlookDataFolder folder;
    folder.path = QDir::cleanPath(text) + QLatin1Char('/');
    folder.given = true;
    // canonicalFilePath resolves links, so a link to the sample folder counts as the sample too.
    // It returns an empty string for a missing path, and two missing paths would compare equal;
    // the caller therefore checks first that the chosen folder exists.
    folder.isSample = QFileInfo(folder.path).canonicalFilePath()
        == QFileInfo(programDir + QStringLiteral("sample/")).canonicalFilePath();
    return folder;
}

EntryChoices entryChoicesOf(const Profile& profile)
{
    // A negative stored value is raised to 0 before the cast, so -1 selects the choice numbered 0.
    return { .showAllOccurrences = profile.showAllOccurrences,
        .privateEntries = EntryChoices::Privacy(std::max(0, profile.privateEntries)) };
}

} // namespace

// Lets environment variables replace the three time bounds. Each present value serves as its own
// fallback, so a variable that is unset or unusable leaves its bound as it was.
void takeFtpBoundsFromProcess(PassEnvironment& environment)
{
    // Text that is not a whole number fails the conversion, and zero or less is refused, as a
    // bound of 0 would leave no time at all: "500" is taken, while "30s", "0" and "-5" keep the
    // fallback.
    const auto milliseconds = [](const char* name, int fallback) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : fallback;
    };
    environment.replyTimeoutMilliseconds = milliseconds("VELLORA_FTP_TIMEOUT_MS", environment.replyTimeoutMilliseconds);
    environment.retryWaitMilliseconds = milliseconds("VELLORA_FTP_RETRY_WAIT_MS", environment.retryWaitMilliseconds);
    environment.passLimitMilliseconds = milliseconds("VELLORA_FTP_PASS_LIMIT_MS", environment.passLimitMilliseconds);
}

// The cache is kept by initials after the name rule, so two texts that the rule turns into the
// same name share one folder. The result has no final "/".
QString sourceCacheFolderOf(const QString& initialsText)
{
    return xdgCacheHome() + QStringLiteral("/vellora/sources/") + applyNameRule(initialsText);
}

// Images, the stylesheet and the script are not counted, as their names do not end in ".htm". A
// missing folder gives 0, because entryList is empty then.
int pagesIn(const QString& folder)
{
    return int(QDir(folder).entryList({ QStringLiteral("*.htm") }, QDir::Files).size());
}

// Each record the caller leaves null falls back to the pass's own storage, separately from the
// others, so later methods can dereference m_records without a test. m_sourceOwnerName is read
// from the member m_environment because the parameter has been moved from by then; m_environment
// must therefore stay declared before it in the class.
PublishPass::PublishPass(
    PassEnvironment environment, PassObserver& observer, std::function<Profile()> profile, PassRecords records)
    : m_environment(std::move(environment))
    , m_observer(observer)
    , m_profile(std::move(profile))
    , m_own(std::make_unique<OwnRecords>())
    , m_records(records)
    , m_sourceOwnerName(m_environment.sourceOwnerName)
{
    if (!m_records.appointments)
        m_records.appointments = &m_own->appointments;
    if (!m_records.contacts)
        m_records.contacts = &m_own->contacts;
    if (!m_records.objects)
        m_records.objects = &m_own->objects;
    if (!m_records.rangeStart)
        m_records.rangeStart = &m_own->rangeStart;
    if (!m_records.rangeEnd)
        m_records.rangeEnd = &m_own->rangeEnd;
}

// Defined here because unique_ptr can delete OwnRecords only where that type is complete.
PublishPass::~PublishPass() = default;

// Works the names out anew on each call. A step that needs several names that agree with each
// other takes one result and keeps it, as uploadByFtp does.
PassNames PublishPass::names() const
{
    const Profile profile = currentProfile();
    return passNames({
        .stagingRoot = m_environment.stagingRoot,
        .initials = profile.initials,
        .webPassword = profile.webPassword,
        .uploadDir = profile.uploadDir,
        .serverRoot = profile.intranetServer,
    });
}

QString pageTitleNameOf(
    const QString& mailDisplayName, const QString& mailAddress, const QString& sourceOwnerName, const Profile& profile)
{
    // The source's owner name is used only when there is no mail address. With an address the
    // display name is taken even if it is empty, and the fallback below then decides.
    QString name = mailAddress.isEmpty() && !sourceOwnerName.isEmpty() ? sourceOwnerName : mailDisplayName;
    if (!name.isEmpty() || CalendarSourceKind(profile.calendarSource) == CalendarSourceKind::Folder)
        return name;
    // Neither the mail account nor the server names the person: the login does.
    return profile.sourceUserName.trimmed();
}

QString PublishPass::pageTitleName() const
{
    return pageTitleNameOf(
        m_environment.mailDisplayName, m_environment.mailAddress, m_sourceOwnerName, currentProfile());
}

// Lays the split host and port over the profile for as long as the host field still holds the text
// that was split. With "myhost:2121" typed, callers see host "myhost" and port "2121"; once the
// field holds other text, the comparison fails and the field counts as it stands.
Profile PublishPass::currentProfile() const
{
    Profile current = m_profile();
    if (m_hostSplit && current.hostName == m_hostSplit->first) {
        current.hostName = m_hostSplit->second.host;
        current.proxyPort = m_hostSplit->second.port;
    }
    return current;
}

PassResult PublishPass::run(bool& publishing)
{
    PassResult result;
    m_filesSent = 0;
    m_keyToPin.clear();
    // Has to be cleared before the first currentProfile() below, which would otherwise apply a
    // split left by an earlier run.
    m_hostSplit.reset();
    const Profile atStart = currentProfile();
    result.stagingFolder = names().stagingFolder;
    bool collected = false;

    // The callbacks hold references to this object and to the locals result and collected, so
    // steps must not be kept beyond this call.
    PublishPassSteps steps;
    steps.stagingFolder = result.stagingFolder;
    steps.lockWaitMilliseconds = m_environment.lockWaitMilliseconds;
    steps.refused = [this](const QString& text) {
        showStatus(m_observer, StatusSink::StatePanel, text);
        LogMessage(text, LogError);
    };
    steps.secrets = { atStart.password, atStart.webPassword, atStart.sourcePassword, atStart.calendarAddress,
        atStart.contactsAddress };
    steps.failed = [&result](const QString& text) { result.errorText = text; };
    // The pass as a whole asks stopRequested(), while the collection, the live reading and the
    // upload ask programEnding().
    steps.interrupted = [this] { return m_observer.stopRequested(); };
    steps.saveProfile = [this] {
        // A pass started with the focus still in the host field (the toolbar
        // button takes none): "host:port" is split as leaving the field does.
        const QString typed = currentProfile().hostName;
        if (const std::optional<HostAndPort> split = splitHostAndPort(typed)) {
            // Stored before the observer is told, so currentProfile() gives the separate host and
            // port whether or not the observer changes its own field. If it does, the texts no
            // longer match and the profile already carries the split.
            m_hostSplit.emplace(typed, *split);
            m_observer.hostNameSplit(*split);
        }
        // Comes after the split, so the saved profile holds host and port apart.
        if (m_environment.saveProfile)
            m_environment.saveProfile(currentProfile());
    };
    // If collect() returns false or throws, collected stays false and the result reports no pages
    // written.
    steps.collect = [this, &collected] { return collected = collect(); };
    steps.writeCalendarPages = [this] { return writeCalendarPages(); };
    steps.writeTodayPage = [this] { return writeTodayPage(); };
    steps.writeContactsPage = [this] { return writeContactsPage(); };
    steps.stageImages = [this] { stageImages(); };
    steps.fileServerWanted = [this] {
        const Profile profile = currentProfile();
        return profile.uploadIntranet && !profile.intranetServer.isEmpty();
    };
    steps.copyToFileServer = [this] { copyToFileServer(); };
    steps.ftpWanted = [this] { return currentProfile().upload; };
    steps.validateFtpSettings = [this] {
        const std::optional<ProfileFault> fault = findProfileFault(currentProfile(), ValidationScope::ServerRules);
        if (fault)
            m_observer.settingsRefused(*fault);
        return !fault;
    };
    steps.uploadByFtp = [this] { return uploadByFtp(); };
    result.end = runPublishPass(publishing, steps);
    // Only this pass writes pages into the staging folder once its collection
    // emptied it; before that the pages there are an earlier pass's.
    result.pagesWritten = collected ? pagesIn(result.stagingFolder) : 0;
    // These members are set by the callbacks while the pass runs, so they are read only after
    // runPublishPass has returned.
    result.filesSent = m_filesSent;
    result.keyToPin = m_keyToPin;
    result.sourceOwnerName = m_sourceOwnerName;
    return result;
}

// The lists and the range handed over here are the ones pageInputsOf reads later. The callbacks
// fetch the profile when they are called, so readSource may see newer field texts than the values
// copied into the context.
bool PublishPass::collect()
{
    const Profile profile = currentProfile();
    CollectionContext context {
        .outlook = m_environment.outlook.get(),
        .appointments = *m_records.appointments,
        .contacts = *m_records.contacts,
        .objects = *m_records.objects,
        .rangeStart = *m_records.rangeStart,
        .rangeEnd = *m_records.rangeEnd,
        .stagingFolder = names().stagingFolder,
        .initialsText = profile.initials,
        .dayDurationText = QString::number(profile.dayDuration),
        .choices = entryChoicesOf(profile),
        .status = m_observer,
        .refuseInitials =
            [this] {
                m_observer.settingsRefused({ initialsFieldName(), QStringLiteral("Please type your initials") });
            },
        .searchMade = [this] { m_observer.searchMade(); },
        .terminationRequested = [this] { return m_observer.programEnding(); },
        .deleteFiles = DeleteFilesByMask,
        .readSource = [this] { readCalendarSource(currentProfile()); },
        .lastPageDate = [this](TDateTime start, TDateTime end) { return lastDayPageDate(start, end); },
    };
    return collectOutlookData(context);
}

namespace {

// The reason goes to the status bar and the log alike; it names no path and no secret.
[[noreturn]] void refuseSource(StatusSink& status, const QString& reason)
{
    const QString text = QStringLiteral("Calendar source not read: ") + reason;
    showStatus(status, StatusSink::StatePanel, text);
    LogMessage(text, LogError);
    // The exception carries the bare reason, without the prefix shown in the panel and the log.
    throw SourceError(reason);
}

} // namespace

// Chooses where the substitute takes its data from: the attached folder, a folder the user named,
// or a live source read now. A source that cannot be read ends in refuseSource, which throws, so
// the collection does not go on with it.
void PublishPass::readCalendarSource(const Profile& profile)
{
    auto* substitute = dynamic_cast<OutlookSubstituteApplication*>(m_environment.outlook.get());
    if (!substitute)
        return; // no Outlook: the collection says so itself
    // Remembered once, before any setDataFolder call below can replace it, so that clearing the
    // folder field in a later pass leads back to the folder attached at first.
    if (!m_environment.attachedFolder)
        m_environment.attachedFolder = substitute->dataFolder();
    // Cleared before the source is chosen, so that a folder source or a failed reading does not
    // leave an earlier source's owner in the page titles.
    m_sourceOwnerName.clear();

    if (CalendarSourceKind(profile.calendarSource) == CalendarSourceKind::Folder) {
        substitute->setLiveData(nullptr);
        const QString text = profile.calendarFolder.trimmed();
        if (text.isEmpty()) {
            substitute->setDataFolder(*m_environment.attachedFolder);
            return;
        }
        const QFileInfo info(text);
        // On a folder the execute permission is what lets the files in it be opened; with read
        // permission alone their names could be listed but not their contents read.
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            refuseSource(m_observer, QStringLiteral("The calendar folder %1 cannot be read").arg(text));
        substitute->setDataFolder(chosenFolder(text, m_environment.programDir));
        return;
    }

    LiveSourceSettings settings;
    settings.kind = CalendarSourceKind(profile.calendarSource);
    settings.calendarAddress = profile.calendarAddress;
    settings.contactsAddress = profile.contactsAddress;
    settings.server = profile.sourceServer;
    settings.calendar = profile.sourceCalendar;
    settings.addressBook = profile.sourceAddressBook;
    settings.userName = profile.sourceUserName;
    settings.password = profile.sourcePassword;
    settings.caFile = profile.sourceCAFile.trimmed();
    // Events are handled while the reader waits, so fields can be edited during the reading. The
    // settings come from one profile taken beforehand and do not change with them.
    settings.http.whileWaiting = [] { QCoreApplication::processEvents(); };
    settings.cacheFolder = sourceCacheFolderOf(profile.initials);
    // Set for every choice except PublishAsTheyAre, so a choice added to the enum later also hides
    // the texts unless this line is changed.
    settings.privateTextsHidden = entryChoicesOf(profile).privateEntries != EntryChoices::PublishAsTheyAre;
    settings.http.stopRequested = [this] { return m_observer.programEnding(); };
    showStatus(m_observer, StatusSink::ProgressPanel, QStringLiteral("Reading the calendar source"));
    try {
        auto data = std::make_shared<LiveSourceData>(readLiveSource(settings, toQDateTime(now())));
        showStatus(m_observer, StatusSink::ProgressPanel, QString());
        // Has to be read before the next line moves the pointer away.
        m_sourceOwnerName = data->ownerName;
        substitute->setLiveData(std::move(data));
    } catch (const SourceError& e) {
        // The reading is over: the panel says so, whichever way the pass ends.
        showStatus(m_observer, StatusSink::ProgressPanel, QString());
        // The previous reading is not published again as if it were new.
        substitute->setLiveData(nullptr);
        refuseSource(m_observer, e.message());
    }
}

namespace {

// Gathers what the page writers need from one profile, the environment and the records. The two
// lists are passed on as pointers, so the records must outlive the writer's call. The staging
// folder comes from pass.names(), which reads the profile once more.
PageInputs pageInputsOf(
    const PublishPass& pass, const Profile& profile, const PassEnvironment& environment, const PassRecords& records)
{
    PageInputs in;
    in.stagingFolder = pass.names().stagingFolder;
    in.webPassword = profile.webPassword;
    in.fromTime = timeValue(profile.fromTime);
    in.toTime = timeValue(profile.toTime);
    in.timeInterval = profile.timeInterval;
    in.rangeStart = *records.rangeStart;
    in.rangeEnd = *records.rangeEnd;
    in.versionText = environment.versionText;
    in.mailDisplayName = pass.pageTitleName();
    in.appointments = records.appointments;
    in.contacts = records.contacts;
    const QLocale region;
    in.language = QLocale::languageToCode(region.language(), QLocale::ISO639Part1);
    // A language without a two-letter code gives an empty text, and the C locale stands for no
    // real language; both become "en". A German locale gives "de".
    if (in.language.isEmpty() || region.language() == QLocale::C)
        in.language = QStringLiteral("en");
    in.firstDayOfWeek = region.firstDayOfWeek();
    in.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    in.publishFeed = profile.publishFeed;
    return in;
}

// Any style number other than 0, a negative one included, selects the modern pages.
bool modern(const Profile& profile)
{
    return profile.pageStyle != 0;
}

} // namespace

bool PublishPass::writeCalendarPages()
{
    // One reading of the profile decides the page style, the page contents and whether the feed is
    // written, so an edit during the step cannot mix them.
    const Profile current = currentProfile();
    const PageInputs in = pageInputsOf(*this, current, m_environment, m_records);
    if (modern(current))
        WriteModernCalendarPages(in, m_observer);
    else
        ::WriteCalendarPages(in, m_observer);
    if (in.publishFeed)
        WriteCalendarFeed(in, m_observer);
    // The writers fail only by throwing; the step's result is the pass's protocol.
    return true;
}

// Takes the range as arguments and puts it over the one from the records, so the collection can
// ask about a range the records do not hold.
TDateTime PublishPass::lastDayPageDate(TDateTime rangeStart, TDateTime rangeEnd) const
{
    PageInputs in = pageInputsOf(*this, currentProfile(), m_environment, m_records);
    in.rangeStart = rangeStart;
    in.rangeEnd = rangeEnd;
    // The "::" is needed: without it the name would find this method, which takes no PageInputs.
    return ::lastDayPageDate(in);
}

// Reads the profile again, so a page style changed since the calendar pages were written already
// counts for this page.
bool PublishPass::writeTodayPage()
{
    const Profile current = currentProfile();
    const PageInputs in = pageInputsOf(*this, current, m_environment, m_records);
    if (modern(current))
        WriteModernTodayPage(in, m_observer);
    else
        ::WriteTodayPage(in, m_observer);
    return true;
}

bool PublishPass::writeContactsPage()
{
    const Profile current = currentProfile();
    const PageInputs in = pageInputsOf(*this, current, m_environment, m_records);
    if (modern(current))
        WriteModernContactsPage(in, m_observer);
    else
        ::WriteContactsPage(in, m_observer);
    return true;
}

void PublishPass::stageImages()
{
    const QString stagingFolder = names().stagingFolder;
    ::stageImages(m_environment.programDir, stagingFolder);
    // Comes second because ::stageImages makes the staging folder when it is missing.
    if (modern(currentProfile()))
        stageModernPageFiles(m_environment.programDir, stagingFolder);
}

void PublishPass::copyToFileServer()
{
    // One set of names supplies all three folders, so they agree even if a field is edited
    // meanwhile. With the root "/srv/web" and initials "AB" the copy gets "/srv/web/" and
    // "/srv/web/AB/"; only the second is emptied before the files go in.
    const PassNames passNames = names();
    FileServerCopy copy;
    copy.programDir = m_environment.programDir;
    copy.relativeBase = m_environment.relativeServerRootBase;
    copy.stagingFolder = passNames.stagingFolder;
    copy.serverRoot = passNames.fileServerRoot;
    copy.userFolder = passNames.fileServerFolder;
    copy.uploadPreview = currentProfile().uploadPreview;
    ::copyToFileServer(copy);
}

FtpUploadOutcome PublishPass::uploadByFtp()
{
    // A client already in the environment is used with the handler it has. One made here is stored
    // there, so later runs use it again.
    if (!m_environment.ftp) {
        m_environment.ftp = std::make_shared<FtpClient>();
        m_environment.ftp->setStateHandler(
            [this](const QString& text) { m_observer.setPanelText(StatusSink::StatePanel, text); });
    }
    const Profile profile = currentProfile();
    const PassNames passNames = names();
    FtpUploadSettings s;
    s.hostName = profile.hostName;
    s.userName = profile.userName;
    s.password = profile.password;
    s.useProxy = profile.useProxy;
    s.proxy = profile.proxyAddress;
    // The profile keeps the port as text. When "host:port" was typed, currentProfile() has already
    // put the split-off port here.
    s.port = TextToInt(profile.proxyPort);
    s.uploadDir = profile.uploadDir;
    s.initials = passNames.initials;
    s.stagingFolder = passNames.stagingFolder;
    s.programDir = m_environment.programDir;
    s.uploadPreview = profile.uploadPreview;
    s.webAddress = profile.webAddress.trimmed();
    s.versionText = m_environment.versionText;
    s.security = qMax(0, profile.security);
    s.serverKey = profile.serverKey.trimmed();
    s.keyFile = profile.keyFile.trimmed();
    s.connections = profile.connections;
    s.replyTimeoutMilliseconds = m_environment.replyTimeoutMilliseconds;
    s.retryWaitMilliseconds = m_environment.retryWaitMilliseconds;
    s.passLimitMilliseconds = m_environment.passLimitMilliseconds;
    FtpUploadHooks hooks;
    // A missing folder throws in listLocalFiles, so the observer hears only of listings that
    // succeeded.
    hooks.listFiles = [this](const QString& folder, const QString& mask) {
        QStringList names = listLocalFiles(folder, mask);
        m_observer.filesListed(folder, mask, names);
        return names;
    };
    hooks.programEnding = [this] { return m_observer.programEnding(); };
    hooks.trustServer = [this](const QString& host, const QString& key) {
        if (!m_observer.trustServer(host, key))
            return false;
        // Kept for the result of run() as well, so the caller learns the key even when the
        // environment has no saveProfile.
        m_keyToPin = key;
        if (m_environment.saveProfile) {
            // The key is added to a fresh profile, not to the one read when the step began, so
            // that settings edited during the upload are not saved back with their old values.
            Profile pinned = currentProfile();
            pinned.serverKey = key;
            m_environment.saveProfile(pinned);
        }
        return true;
    };
    FtpUploadOutcome outcome = ::UploadByFtp(*m_environment.ftp, s, m_observer, hooks);
    // Both counts are those of the last attempt: 40 listed and 3 not sent give 37. If UploadByFtp
    // throws, this is not reached and the count stays at the 0 set by run().
    m_filesSent = outcome.filesListed - outcome.filesNotSent;
    return outcome;
}
