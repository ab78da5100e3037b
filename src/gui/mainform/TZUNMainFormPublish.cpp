// The window's side of the publish pass (PublishPass): its environment, what
// the window does with the pass's events, and the preview command.
#include "base/BrowserLauncher.h"
#include "base/Dialogs.h"
#include "base/Log.h"
#include "base/fs/FolderPath.h"
#include "gui/dialogs/ApplicationErrorReport.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/profile/ProfileBindings.h"
#include "gui/profile/SettingsRules.h"
#include "gui/profile/SettingsValidation.h"
#include "gui/tabs/FileListWidget.h"
#include "net/ftp/FtpClient.h"
#include "pages/PageNames.h"
#include "publish/PublishPass.h"
#include "publish/StagingLock.h"
#include "settings/ProgramValues.h"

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
            if (!field->isReadOnly()) {
                field->setReadOnly(true);
                m_held.append(field);
            }
        }
    }
    ~FolderFieldsHeld()
    {
        for (QLineEdit* field : m_held)
            field->setReadOnly(false);
    }

private:
    QList<QLineEdit*> m_held;
};

} // namespace

// What the window does with a pass's events: its status bar and tray hint, the
// settings tab and box of a refusal, the trust question, the Debug tab's lists.
class WindowPassObserver : public PassObserver {
public:
    explicit WindowPassObserver(TZUNMainForm& form)
        : m_form(form)
    {
    }
    void setPanelText(int panel, const QString& text) override { m_form.setPanelText(panel, text); }
    QString panelText(int panel) const override { return m_form.panelText(panel); }
    bool windowIsNormal() const override { return m_form.windowIsNormal(); }
    void setTrayHint(const QString& text) override { m_form.setTrayHint(text); }
    void searchMade() override
    {
        m_form.bringActiveWindowToFront();
        m_form.DebugListBox->clear();
    }
    void hostNameSplit(const HostAndPort& split) override
    {
        m_form.edHostName->setText(split.host);
        m_form.ProxyPort->setText(split.port);
    }
    void settingsRefused(const ProfileFault& fault) override
    {
        showSettingsFault(m_form, settingsFaultOf(m_form, fault));
    }
    bool trustServer(const QString& host, const QString& key) override
    {
        if (!m_form.askTrustServer(host, key))
            return false;
        m_form.edServerKey->setText(key);
        return true;
    }
    bool stopRequested() const override { return m_form.m_endRequested && m_form.m_endRequested(); }
    bool programEnding() const override { return m_form.terminationRequested(); }
    void filesListed(const QString& folder, const QString& mask, const QStringList& names) override
    {
        m_form.FileListBox->setDirectory(folder);
        m_form.FileListBox->setMask(mask);
        m_form.FileListBox->clear();
        m_form.FileListBox->addItems(names);
    }

private:
    TZUNMainForm& m_form;
};

// A pass over the window's fields as they stand at each step, telling the
// window; what the window keeps of it for the next.
class WindowPass {
public:
    explicit WindowPass(TZUNMainForm& form)
        : m_form(form)
        , m_observer(form)
        , m_pass(
              environment(form), m_observer, [&form] { return profileOf(form); },
              PassRecords { .appointments = form.Appointments.get(),
                  .contacts = form.Contacts.get(),
                  .objects = &form.m_outlookObjects,
                  .rangeStart = &form.RangeStart,
                  .rangeEnd = &form.RangeEnd })
    {
    }
    // The substitute's own folder as first read, and the source's owner.
    ~WindowPass()
    {
        if (!m_form.m_attachedFolder)
            m_form.m_attachedFolder = m_pass.attachedFolder();
        m_form.m_sourceOwnerName = m_pass.sourceOwnerName();
    }
    WindowPass(const WindowPass&) = delete;
    WindowPass& operator=(const WindowPass&) = delete;

    PublishPass& operator*() { return m_pass; }
    PublishPass* operator->() { return &m_pass; }

private:
    static PassEnvironment environment(TZUNMainForm& form)
    {
        PassEnvironment environment;
        environment.programDir = ProgramDir;
        environment.stagingRoot = StagingRoot;
        environment.relativeServerRootBase = form.m_setup.relativeServerRootBase;
        environment.versionText = VersionText;
        environment.outlook = form.OutlookApp;
        environment.attachedFolder = form.m_attachedFolder;
        environment.mailDisplayName = form.FMailDisplayName;
        environment.mailAddress = form.FMailAddress;
        environment.sourceOwnerName = form.m_sourceOwnerName;
        takeFtpBoundsFromProcess(environment);
        environment.lockWaitMilliseconds = form.m_stagingLockWait;
        if (form.m_passSavesProfile)
            environment.saveProfile = [&form](const Profile&) { form.SaveProfile(); };
        if (!form.SimpleFTP) {
            form.SimpleFTP = std::make_shared<FtpClient>();
            form.SimpleFTP->setStateHandler(
                [&form](const QString& text) { form.setPanelText(StatusSink::StatePanel, text); });
        }
        environment.ftp = form.SimpleFTP;
        return environment;
    }

    TZUNMainForm& m_form;
    WindowPassObserver m_observer;
    PublishPass m_pass;
};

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

void TZUNMainForm::PublishNow()
{
    m_lastPassFilesSent = 0;
    m_lastPassError.clear();
    if (FPublishing)
        return; // a second pass started while one runs does nothing
    WindowPass pass(*this);
    const FolderFieldsHeld held { edInitials, WebPassword, edUploadDir, edIntranetServerRoot };
    const PassResult result = pass->run(FPublishing);
    m_lastPassEnd = result.end;
    m_lastPassFilesSent = result.filesSent;
    m_lastPassError = result.errorText;
}

// The steps on their own (the preview, the tests): each with the fields as they stand.
bool TZUNMainForm::CollectOutlookData()
{
    return WindowPass(*this)->collect();
}

bool TZUNMainForm::WriteCalendarPages()
{
    return WindowPass(*this)->writeCalendarPages();
}

bool TZUNMainForm::WriteTodayPage()
{
    return WindowPass(*this)->writeTodayPage();
}

bool TZUNMainForm::WriteContactsPage()
{
    return WindowPass(*this)->writeContactsPage();
}

void TZUNMainForm::StageImages()
{
    WindowPass(*this)->stageImages();
}

void TZUNMainForm::CopyToFileServer()
{
    WindowPass(*this)->copyToFileServer();
}

FtpUploadOutcome TZUNMainForm::UploadByFtp()
{
    return WindowPass(*this)->uploadByFtp();
}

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
        if (!lock.acquire(0)) {
            showStatus(*this, StatePanel, lock.refusalText());
            return;
        }
        if (!CollectOutlookData() || !WriteCalendarPages() || !WriteTodayPage() || !WriteContactsPage())
            return;
        StageImages();
        const PassNames names = passNames();
        GoToWeb(localFileUrl(names.stagingFolder + todayPageName(names.pagePrefix)));
    });
}
