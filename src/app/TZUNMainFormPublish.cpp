// The publish pass, the two local publishing steps, the FTP upload's glue and
// the preview command.
#include "app/ApplicationErrorReport.h"
#include "app/CalendarSourceGroup.h"
#include "app/FileListWidget.h"
#include "app/ProgramValues.h"
#include "app/SettingsRules.h"
#include "app/SettingsValidation.h"
#include "app/TZUNMainForm.h"
#include "pages/PageNames.h"
#include "platform/BrowserLauncher.h"
#include "platform/Dialogs.h"
#include "platform/FolderPath.h"
#include "platform/FtpClient.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "publish/LocalStaging.h"
#include "publish/PublishRun.h"
#include "publish/StagingLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The window takes input while a pass runs, and the pass reads its settings
// as it goes: an edit of a field that names the pass's folders would send its
// later steps (emptying a server folder among them) to another user's folders.
// Those fields hold still until the pass ends.
class FolderFieldsHeld {
public:
    explicit FolderFieldsHeld(std::initializer_list<QLineEdit*> fields)
    {
        for (QLineEdit* field : fields) {
            // A field that is already read-only is not noted, so the destructor leaves it
            // read-only. This also makes nesting work: a second holder made during a pass finds
            // the fields held, notes none, and cannot release them early.
            if (!field->isReadOnly()) {
                field->setReadOnly(true);
                m_held.append(field);
            }
        }
    }
    // Runs on every way out of the pass, an exception included. The fields must outlive this
    // object.
    ~FolderFieldsHeld()
    {
        for (QLineEdit* field : m_held)
            field->setReadOnly(false);
    }

private:
    QList<QLineEdit*> m_held;
};

} // namespace

// Reads the controls at each call. The file-server copy and the FTP upload both ask here, and they
// get the same folders within one pass because the four fields used are held meanwhile.
PassNames TZUNMainForm::passNames() const
{
    return ::passNames({
        .stagingRoot = StagingRoot,
        .initials = edInitials->text(),
        .webPassword = WebPassword->text(),
        .uploadDir = edUploadDir->text(),
        .serverRoot = edIntranetServerRoot->text(),
    });
}

// Only fills in the steps; runPublishPass decides which of them run and when. The callbacks
// capture the form and read its controls when called, while the staging folder, the lock wait and
// the secrets are read here, before the pass begins.
void TZUNMainForm::PublishNow()
{
    m_lastPassFilesSent = 0;
    PublishPassSteps steps;
    steps.stagingFolder = stagingFolder();
    steps.lockWaitMilliseconds = m_stagingLockWait;
    steps.refused = [this](const QString& text) {
        showStatus(*this, StatePanel, text);
        LogMessage(text, LogError);
    };
    steps.secrets = { edPassword->text(), WebPassword->text(), SourceGroup->edSourcePassword->text(),
        SourceGroup->edCalendarAddress->text(), SourceGroup->edContactsAddress->text() };
    steps.failed = [this](const QString& text) { m_lastPassError = text; };
    m_lastPassError.clear();
    // The hook may be unset, and calling an empty one would throw; without it the pass is never
    // reported as interrupted.
    steps.interrupted = [this] { return m_endRequested && m_endRequested(); };
    steps.saveProfile = [this] {
        // A pass started with the focus still in the host field (the toolbar
        // button takes none): "host:port" is split as leaving the field does.
        cleanUpHostName(*this);
        if (m_passSavesProfile)
            SaveProfile();
    };
    steps.collect = [this] { return CollectOutlookData(); };
    steps.writeCalendarPages = [this] { return WriteCalendarPages(); };
    steps.writeTodayPage = [this] { return WriteTodayPage(); };
    steps.writeContactsPage = [this] { return WriteContactsPage(); };
    steps.stageImages = [this] { StageImages(); };
    // Asked when the pass gets there, not beforehand. A checked box with an empty server root
    // means no copy.
    steps.fileServerWanted = [this] { return UploadIntranet->isChecked() && !edIntranetServerRoot->text().isEmpty(); };
    steps.copyToFileServer = [this] { CopyToFileServer(); };
    steps.ftpWanted = [this] { return Upload->isChecked(); };
    // The server rules only: the initials rule belongs to the scheduler's scope.
    steps.validateFtpSettings = [this] { return validateSettings(*this, ValidationScope::ServerRules); };
    steps.uploadByFtp = [this] {
        const FtpUploadOutcome outcome = UploadByFtp();
        // With 10 files listed and 3 not sent this gives 7. It stays at the 0 set above when no
        // upload takes place.
        m_lastPassFilesSent = outcome.filesListed - outcome.filesNotSent;
        return outcome;
    };
    // Must stand before the run and live until the function returns: these are the fields
    // passNames() builds its folders from.
    const FolderFieldsHeld held { edInitials, WebPassword, edUploadDir, edIntranetServerRoot };
    const PassEnd end = runPublishPass(FPublishing, steps);
    // A call refused because a pass is already running has no end of its own to record, so the
    // last recorded end stays.
    if (end != PassEnd::AlreadyRunning)
        m_lastPassEnd = end;
}

void TZUNMainForm::StageImages()
{
    stageImages(ProgramDir, stagingFolder());
    // The modern pages need their own files besides the images. The test must match the one that
    // selects the page writers, or pages and files would not belong together.
    if (PageStyle->currentIndex() != 0)
        stageModernPageFiles(ProgramDir, stagingFolder());
}

void TZUNMainForm::CopyToFileServer()
{
    const PassNames names = passNames();
    FileServerCopy copy;
    copy.programDir = ProgramDir;
    copy.relativeBase = m_setup.relativeServerRootBase;
    copy.stagingFolder = names.stagingFolder;
    copy.serverRoot = names.fileServerRoot;
    copy.userFolder = names.fileServerFolder;
    copy.uploadPreview = UploadPreview->isChecked();
    copyToFileServer(copy);
}

// Sets the hooks that need no question to the user; UploadByFtp adds trustServer to the result.
FtpUploadHooks TZUNMainForm::uploadHooks()
{
    FtpUploadHooks hooks;
    hooks.listFiles = [this](const QString& folder, const QString& mask) {
        FileListBox->setDirectory(folder);
        FileListBox->setMask(mask);
        // Folder and mask come first, so that the names returned belong to this request and not to
        // the list box's previous listing.
        FileListBox->refresh();
        return FileListBox->fileNames();
    };
    hooks.programEnding = [this] { return terminationRequested(); };
    return hooks;
}

FtpUploadOutcome TZUNMainForm::UploadByFtp()
{
    // The client is made at the first upload and kept for later ones, so its state handler is
    // attached once.
    if (!SimpleFTP) {
        SimpleFTP = std::make_shared<FtpClient>();
        SimpleFTP->setStateHandler(FtpClient::statusPanelHandler(*this));
    }
    const PassNames names = passNames();
    FtpUploadSettings s;
    s.hostName = edHostName->text();
    s.userName = edUserName->text();
    s.password = edPassword->text();
    s.useProxy = UseProxy->isChecked();
    s.proxy = edProxy->text();
    s.port = TextToInt(ProxyPort->text());
    s.uploadDir = edUploadDir->text();
    s.initials = names.initials;
    s.stagingFolder = names.stagingFolder;
    s.programDir = ProgramDir;
    s.uploadPreview = UploadPreview->isChecked();
    s.webAddress = edWebAddress->text().trimmed();
    s.versionText = VersionText;
    // A combo box without a selection gives -1, which is taken as the first entry, 0.
    s.security = qMax(0, cbSecureConnection->currentIndex());
    s.serverKey = edServerKey->text().trimmed();
    s.keyFile = edKeyFile->text().trimmed();
    s.connections = seConnections->value();
    // Tests shorten the bounds that keep a silent server from holding a pass.
    const auto milliseconds = [](const char* name, int fallback) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        // An unset variable, a text that is no number, zero and negative values all keep the
        // default already in the settings: "250" gives 250, while "0" or "abc" gives the fallback.
        return ok && value > 0 ? value : fallback;
    };
    s.replyTimeoutMilliseconds = milliseconds("VELLORA_FTP_TIMEOUT_MS", s.replyTimeoutMilliseconds);
    s.retryWaitMilliseconds = milliseconds("VELLORA_FTP_RETRY_WAIT_MS", s.retryWaitMilliseconds);
    s.passLimitMilliseconds = milliseconds("VELLORA_FTP_PASS_LIMIT_MS", s.passLimitMilliseconds);
    FtpUploadHooks hooks = uploadHooks();
    // The settings were filled before this question, so the running upload learns of the trust
    // through the returned value alone; the accepted key goes into the field for later uploads. It
    // is stored at once only when passes save the profile.
    hooks.trustServer = [this](const QString& host, const QString& key) {
        if (!askTrustServer(host, key))
            return false;
        edServerKey->setText(key);
        if (m_passSavesProfile)
            SaveProfile();
        return true;
    };
    return ::UploadByFtp(*SimpleFTP, s, *this, hooks);
}

// Any answer but OK refuses the server, a cancelled box included. Both texts go in with one arg()
// call, so a "%2" inside the host name would not be replaced by the key.
bool TZUNMainForm::askTrustServer(const QString& host, const QString& key)
{
    return dialogs().askOkCancel(QStringLiteral("Secure connection"),
               QStringLiteral("The server %1 could not be verified. The key it shows is\n%2\n\n"
                              "Trust this server from now on?")
                   .arg(host, key))
        == DialogAnswer::Ok;
}

void TZUNMainForm::PreviewNow()
{
    // The pass reads the staging folder the preview would empty and refill.
    if (FPublishing) {
        showStatus(*this, StatePanel, QStringLiteral("Preview not started: publishing in progress"));
        return;
    }
    runReportingErrors([this] {
        StagingLock lock(stagingFolder());
        // A refused lock ends the preview before anything is collected or written, so the staging
        // folder stays as its holder left it.
        if (!lock.acquire(0)) {
            showStatus(*this, StatePanel, lock.refusalText());
            return;
        }
        // The order matters: the writers take their data from the collection. The first step that
        // fails stops the chain, and then neither images are staged nor a browser opened.
        if (!CollectOutlookData() || !WriteCalendarPages() || !WriteTodayPage() || !WriteContactsPage())
            return;
        StageImages();
        const PassNames names = passNames();
        // The page's file name depends on the pass's prefix, so it comes from the same names as
        // the folder.
        GoToWeb(localFileUrl(names.stagingFolder + todayPageName(names.pagePrefix)));
    });
}
