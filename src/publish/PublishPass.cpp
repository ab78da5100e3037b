#include "publish/PublishPass.h"

#include "outlook/OutlookSubstituteApplication.h"
#include "pages/CalendarPages.h"
#include "pages/ContactsPage.h"
#include "pages/TodayPage.h"
#include "platform/DateTime.h"
#include "platform/FtpClient.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/SourceError.h"
#include "platform/XdgFolders.h"
#include "publish/FileCopier.h"
#include "publish/LocalFiles.h"
#include "publish/LocalStaging.h"
#include "publish/PublishRun.h"
#include "settings/NameRule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    folder.isSample = QFileInfo(folder.path).canonicalFilePath()
        == QFileInfo(programDir + QStringLiteral("sample/")).canonicalFilePath();
    return folder;
}

EntryChoices entryChoicesOf(const Profile& profile)
{
    return { .showAllOccurrences = profile.showAllOccurrences,
        .privateEntries = EntryChoices::Privacy(std::max(0, profile.privateEntries)) };
}

} // namespace

void takeFtpBoundsFromProcess(PassEnvironment& environment)
{
    const auto milliseconds = [](const char* name, int fallback) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : fallback;
    };
    environment.replyTimeoutMilliseconds = milliseconds("VELLORA_FTP_TIMEOUT_MS", environment.replyTimeoutMilliseconds);
    environment.retryWaitMilliseconds = milliseconds("VELLORA_FTP_RETRY_WAIT_MS", environment.retryWaitMilliseconds);
    environment.passLimitMilliseconds = milliseconds("VELLORA_FTP_PASS_LIMIT_MS", environment.passLimitMilliseconds);
}

QString sourceCacheFolderOf(const QString& initialsText)
{
    return xdgCacheHome() + QStringLiteral("/vellora/sources/") + applyNameRule(initialsText);
}

int pagesIn(const QString& folder)
{
    return int(QDir(folder).entryList({ QStringLiteral("*.htm") }, QDir::Files).size());
}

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

PublishPass::~PublishPass() = default;

PassNames PublishPass::names() const
{
    const Profile profile = m_profile();
    return passNames({
        .stagingRoot = m_environment.stagingRoot,
        .initials = profile.initials,
        .webPassword = profile.webPassword,
        .uploadDir = profile.uploadDir,
        .serverRoot = profile.intranetServer,
    });
}

QString PublishPass::pageTitleName() const
{
    return m_environment.mailAddress.isEmpty() && !m_sourceOwnerName.isEmpty() ? m_sourceOwnerName
                                                                               : m_environment.mailDisplayName;
}

PassResult PublishPass::run(bool& publishing)
{
    PassResult result;
    m_filesSent = 0;
    m_keyToPin.clear();
    const Profile atStart = m_profile();
    result.stagingFolder = names().stagingFolder;
    bool collected = false;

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
    steps.interrupted = [this] { return m_observer.stopRequested(); };
    steps.saveProfile = [this] {
        if (m_environment.saveProfile)
            m_environment.saveProfile(m_profile());
    };
    steps.collect = [this, &collected] { return collected = collect(); };
    steps.writeCalendarPages = [this] { return writeCalendarPages(); };
    steps.writeTodayPage = [this] { return writeTodayPage(); };
    steps.writeContactsPage = [this] { return writeContactsPage(); };
    steps.stageImages = [this] { stageImages(); };
    steps.fileServerWanted = [this] {
        const Profile profile = m_profile();
        return profile.uploadIntranet && !profile.intranetServer.isEmpty();
    };
    steps.copyToFileServer = [this] { copyToFileServer(); };
    steps.ftpWanted = [this] { return m_profile().upload; };
    steps.validateFtpSettings = [this] {
        const std::optional<ProfileFault> fault = findProfileFault(m_profile(), ValidationScope::ServerRules);
        if (fault)
            m_observer.settingsRefused(*fault);
        return !fault;
    };
    steps.uploadByFtp = [this] { return uploadByFtp(); };
    result.end = runPublishPass(publishing, steps);
    // Only this pass writes pages into the staging folder once its collection
    // emptied it; before that the pages there are an earlier pass's.
    result.pagesWritten = collected ? pagesIn(result.stagingFolder) : 0;
    result.filesSent = m_filesSent;
    result.keyToPin = m_keyToPin;
    result.sourceOwnerName = m_sourceOwnerName;
    return result;
}

bool PublishPass::collect()
{
    const Profile profile = m_profile();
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
        .readSource = [this] { readCalendarSource(m_profile()); },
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
    throw SourceError(reason);
}

} // namespace

void PublishPass::readCalendarSource(const Profile& profile)
{
    auto* substitute = dynamic_cast<OutlookSubstituteApplication*>(m_environment.outlook.get());
    if (!substitute)
        return; // no Outlook: the collection says so itself
    if (!m_environment.attachedFolder)
        m_environment.attachedFolder = substitute->dataFolder();
    m_sourceOwnerName.clear();

    if (CalendarSourceKind(profile.calendarSource) == CalendarSourceKind::Folder) {
        substitute->setLiveData(nullptr);
        const QString text = profile.calendarFolder.trimmed();
        if (text.isEmpty()) {
            substitute->setDataFolder(*m_environment.attachedFolder);
            return;
        }
        const QFileInfo info(text);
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
    settings.http.whileWaiting = [] { QCoreApplication::processEvents(); };
    settings.cacheFolder = sourceCacheFolderOf(profile.initials);
    settings.privateTextsHidden = entryChoicesOf(profile).privateEntries != EntryChoices::PublishAsTheyAre;
    settings.http.stopRequested = [this] { return m_observer.programEnding(); };
    showStatus(m_observer, StatusSink::ProgressPanel, QStringLiteral("Reading the calendar source"));
    try {
        auto data = std::make_shared<LiveSourceData>(readLiveSource(settings, toQDateTime(now())));
        m_sourceOwnerName = data->ownerName;
        substitute->setLiveData(std::move(data));
    } catch (const SourceError& e) {
        // The previous reading is not published again as if it were new.
        substitute->setLiveData(nullptr);
        refuseSource(m_observer, e.message());
    }
}

namespace {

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
    return in;
}

} // namespace

bool PublishPass::writeCalendarPages()
{
    return ::WriteCalendarPages(pageInputsOf(*this, m_profile(), m_environment, m_records), m_observer);
}

bool PublishPass::writeTodayPage()
{
    return ::WriteTodayPage(pageInputsOf(*this, m_profile(), m_environment, m_records), m_observer);
}

bool PublishPass::writeContactsPage()
{
    return ::WriteContactsPage(pageInputsOf(*this, m_profile(), m_environment, m_records), m_observer);
}

void PublishPass::stageImages()
{
    ::stageImages(m_environment.programDir, names().stagingFolder);
}

void PublishPass::copyToFileServer()
{
    const PassNames passNames = names();
    FileServerCopy copy;
    copy.programDir = m_environment.programDir;
    copy.relativeBase = m_environment.relativeServerRootBase;
    copy.stagingFolder = passNames.stagingFolder;
    copy.serverRoot = passNames.fileServerRoot;
    copy.userFolder = passNames.fileServerFolder;
    copy.uploadPreview = m_profile().uploadPreview;
    ::copyToFileServer(copy);
}

FtpUploadOutcome PublishPass::uploadByFtp()
{
    if (!m_environment.ftp) {
        m_environment.ftp = std::make_shared<FtpClient>();
        m_environment.ftp->setStateHandler(FtpClient::statusPanelHandler(m_observer));
    }
    const Profile profile = m_profile();
    const PassNames passNames = names();
    FtpUploadSettings s;
    s.hostName = profile.hostName;
    s.userName = profile.userName;
    s.password = profile.password;
    s.useProxy = profile.useProxy;
    s.proxy = profile.proxyAddress;
    s.port = TextToInt(profile.proxyPort);
    s.uploadDir = profile.uploadDir;
    s.initials = passNames.initials;
    s.stagingFolder = passNames.stagingFolder;
    s.programDir = m_environment.programDir;
    s.uploadPreview = profile.uploadPreview;
    s.versionText = m_environment.versionText;
    s.security = qMax(0, profile.security);
    s.serverKey = profile.serverKey.trimmed();
    s.keyFile = profile.keyFile.trimmed();
    s.connections = profile.connections;
    s.replyTimeoutMilliseconds = m_environment.replyTimeoutMilliseconds;
    s.retryWaitMilliseconds = m_environment.retryWaitMilliseconds;
    s.passLimitMilliseconds = m_environment.passLimitMilliseconds;
    FtpUploadHooks hooks;
    hooks.listFiles = [this](const QString& folder, const QString& mask) {
        const QStringList names = listLocalFiles(folder, mask);
        m_observer.filesListed(folder, mask, names);
        return names;
    };
    hooks.programEnding = [this] { return m_observer.programEnding(); };
    hooks.trustServer = [this](const QString& host, const QString& key) {
        if (!m_observer.trustServer(host, key))
            return false;
        m_keyToPin = key;
        if (m_environment.saveProfile) {
            Profile pinned = m_profile();
            pinned.serverKey = key;
            m_environment.saveProfile(pinned);
        }
        return true;
    };
    const FtpUploadOutcome outcome = ::UploadByFtp(*m_environment.ftp, s, m_observer, hooks);
    m_filesSent = outcome.filesListed - outcome.filesNotSent;
    return outcome;
}
