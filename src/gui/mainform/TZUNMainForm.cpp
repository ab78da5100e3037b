/*
 * Runs the main window from construction to its final close. The constructor builds the widgets
 * and settles the folder paths; FormCreate, a separate call, then fills the fields, loads the last
 * profile, prepares the staging folder and attaches Outlook. Qt's show, hide and close events are
 * translated into FormShow, FormHide and FormClose, and the last two save the profile. Two flags
 * steer the end: m_closingForReal tells a real close from a press of the close button, and m_ended
 * keeps the hide that follows a real close from saving again.
 */
#include "gui/mainform/TZUNMainForm.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/Log.h"
#include "base/fs/FolderPath.h"
#include "base/fs/Folders.h"
#include "gui/dialogs/ApplicationErrorReport.h"
#include "gui/dialogs/TAboutBox.h"
#include "gui/mainform/MainFormFrame.h"
#include "gui/profile/SettingsRules.h"
#include "gui/tabs/CalendarSettingsTab.h"
#include "gui/tabs/FileListWidget.h"
#include "gui/tabs/SettingsTabs.h"
#include "gui/tray/TrayIcon.h"
#include "publish/PassStep.h"
#include "settings/GetMailAccountInfo.h"
#include "settings/ProgramValues.h"
#include "settings/registry/RegistryLocations.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

const QString kCaption = QStringLiteral("Vellora for Outlook");

} // namespace

TZUNMainForm::TZUNMainForm(const MainFormSetup& setup, QWidget* parent)
    : QMainWindow(parent)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("ZUNMainForm"));
    setWindowTitle(kCaption);
    // Single border with system menu and minimise button; no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window was laid out for a small 8-point font; everything fits at that size.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Comes first because the next two paths fall back on it when they are empty. The paths need
    // their trailing separator, as folder names are appended to them directly.
    m_setup.programDir = AddTrailingBackslash(m_setup.programDir);
    m_setup.stagingRoot
        = m_setup.stagingRoot.isEmpty() ? m_setup.programDir : AddTrailingBackslash(m_setup.stagingRoot);
    m_setup.relativeServerRootBase = m_setup.relativeServerRootBase.isEmpty()
        ? m_setup.programDir
        : AddTrailingBackslash(m_setup.relativeServerRootBase);

    buildMainMenu(*this);
    buildToolBar(*this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildPublishSettingsTab(*this), QStringLiteral("Publish settings"));
    PageControl->addTab(buildDebugTab(*this), QStringLiteral("Debug"));
    PageControl->addTab(buildServerSettingsTab(*this), QStringLiteral("Server settings"));
    PageControl->addTab(buildGeneralSettingsTab(*this), QStringLiteral("General settings"));
    PageControl->addTab(buildCalendarSettingsTab(*this), QStringLiteral("Calendar"));
    setCentralWidget(PageControl);
    buildStatusBar(*this);
    AboutBox = new TAboutBox(this);

    setUpSchedule();
    setUpTray();
    connectHandlers();

    // The client area is fixed; the menu bar lies above it.
    const int menuHeight = menuBar()->sizeHint().height();
    // The height hint is right only once buildMainMenu has filled the bar.
    setFixedSize(kClientWidth, kClientHeight + menuHeight);
}

TZUNMainForm::~TZUNMainForm()
{
    FormDestroy();
}

// Builds a new hive object on each call from the root's name and the path given in the setup; the
// form keeps none.
RegistryHive TZUNMainForm::localMachine() const
{
    return RegistryHive(localMachineRootName(), m_setup.localMachineHivePath);
}

RegistryHive TZUNMainForm::currentUser() const
{
    return RegistryHive(currentUserRootName(), m_setup.currentUserHivePath);
}

void TZUNMainForm::FormCreate()
{
    // Without arguments this is empty and neither switch matches. Just the first argument is
    // looked at, so the two switches exclude each other.
    const QString first = m_setup.arguments.value(0);
    if (first == QLatin1String("/ShortCut")) // exact: other letter cases make no shortcuts
        createShortcuts();
    if (first == QLatin1String("/Minimize"))
        startMinimized();

    // These lists are null until FormCreate has run, and again after FormDestroy.
    PageLines = std::make_unique<QStringList>();
    Appointments = std::make_unique<TAppointmentList>();
    Contacts = std::make_unique<TContactList>();
    ProgramDir = m_setup.programDir;
    StagingRoot = m_setup.stagingRoot;
    // Hidden, not removed: the page and its controls still exist and the other tabs keep their
    // indexes.
    PageControl->setTabVisible(PageControl->indexOf(TabSheetDebug), false);
    // Has to precede loadLastProfile; afterwards it would overwrite what a profile had put into
    // the fields.
    setStartValues();
    loadLastProfile();
    PageControl->setCurrentWidget(TabSheetSettings);

    try {
        const QString staging = StagingRoot + passNames().initials;
        makeFolders(staging, 0755);
        FileListBox->setDirectory(staging);
        FileListBox->refresh();
    } catch (const std::exception& e) {
        // Without its staging folder the program goes on, but attaches to nothing.
        reportApplicationError(e);
        // Leaves out the field rules below as well as Outlook, so OutlookApp stays unset here.
        return;
    }

    // QtDialogs takes this name as the title of its boxes when it is given no caption.
    QGuiApplication::setApplicationDisplayName(windowTitle());
    applyUseProxyRule(*this);
    applyUploadFieldsRule(*this);
    applyUploadIntranetRule(*this);
    refreshFinalUploadDir(*this);
    refreshFinalServerDir(*this);
    attachOutlook();
}

void TZUNMainForm::setStartValues()
{
    // Placeholders the validations recognise as not yet filled in.
    edHostName->setText(PlaceholderHost);
    edUserName->setText(QStringLiteral("UserName"));
    edPassword->setText(QStringLiteral("Password"));
    WebPassword->clear();
    UseProxy->setChecked(false);
    edProxy->setText(QStringLiteral("000.000.000.000"));
    edUploadDir->setText(QStringLiteral("/"));
    edIntranetServerRoot->clear();
    edInitials->setText(QStringLiteral("default"));
}

// Tries a running Outlook first and starts one only when that fails. If both fail, the user is
// told and the window closes for real, which also saves the profile.
void TZUNMainForm::attachOutlook()
{
    markStep(PassStep::AttachOutlook);
    try {
        OutlookApp = GetActiveOutlookApplication(ProgramDir);
        return;
    } catch (const std::exception&) {
        // Outlook is not running (its data is out of reach): say so in the log and start it.
    }
    LogExceptionLocation();
    try {
        OutlookApp = CreateOutlookApplication(ProgramDir);
        return;
    } catch (const std::exception&) {
    }
    dialogs().showMessage(QStringLiteral("No Outlook installation found\rClosing Vellora"));
    closeForReal();
}

void TZUNMainForm::FormShow()
{
    VersionText = versionTextFrom(fileVersionText());
    if (GetMailAccountInfo(currentUser(), FMailDisplayName, FMailAddress))
        lbUserInfo->setText(QStringLiteral("User information for ") + FMailDisplayName + QStringLiteral(" (")
            + FMailAddress + QLatin1Char(')'));
    else
        lbUserInfo->setText(QStringLiteral("User information"));
    setWindowTitle(kCaption);
    RefreshSchedule();
}

// Reached through closeEvent on a real close only; a press of the close button goes to
// closeButtonPressed instead.
void TZUNMainForm::FormClose()
{
    saveProfileOrSay();
}

void TZUNMainForm::FormHide()
{
    saveProfileOrSay();
    // Sent even when saving failed, since saveProfileOrSay reports the error and returns.
    Q_EMIT formHidden();
}

// Runs inside Qt's close and hide events, so errors end here in a message. A failed save does not
// stop the window from closing or hiding.
void TZUNMainForm::saveProfileOrSay()
{
    try {
        SaveProfile();
    } catch (const WriteError& e) {
        // Said while the window is still there: the settings would be gone without a word.
        dialogs().showMessage(QStringLiteral("The settings could not be saved.\r") + e.message());
    } catch (const std::exception& e) {
        reportApplicationError(e);
    }
}

// Works on a form whose FormCreate did not run too, because resetting an empty pointer does
// nothing.
void TZUNMainForm::FormDestroy()
{
    PageLines.reset();
    Appointments.reset();
    Contacts.reset();
    // Outlook keeps running; only our reference goes.
    OutlookApp.reset();
}

void TZUNMainForm::closeForReal()
{
    // Must be set before close(), which calls closeEvent at once; otherwise the call would count
    // as a press of the close button.
    m_closingForReal = true;
    close();
}

void TZUNMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_closingForReal) {
        closeButtonPressed(event);
        return;
    }
    FormClose();
    // Set before Qt hides the accepted window, so that hideEvent skips FormHide: no second save
    // and no formHidden signal.
    m_ended = true;
    event->accept();
    Q_EMIT closedForReal();
}

// Spontaneous events come from the window system, such as a restore from the task bar, and do not
// count as a show. FormShow runs at every other show, the centring just at the first, so a window
// the user has moved stays where it was.
void TZUNMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred) {
        centreOnScreen();
        m_centred = true;
    }
    runReportingErrors([this] { FormShow(); });
}

void TZUNMainForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous() && !m_ended)
        FormHide();
}

void TZUNMainForm::centreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Any panel number other than StatePanel means the second panel, here and in panelText.
void TZUNMainForm::setPanelText(int panel, const QString& text)
{
    QLabel* label = panel == StatePanel ? StatusPanel0 : StatusPanel1;
    label->setText(text);
    // A narrow panel cuts a long text (a source's reason, an address); the tip shows it whole.
    label->setToolTip(text);
}

QString TZUNMainForm::panelText(int panel) const
{
    return (panel == StatePanel ? StatusPanel0 : StatusPanel1)->text();
}

// Looks at the window state alone, so a hidden window can count as normal.
bool TZUNMainForm::windowIsNormal() const
{
    return !isMinimized() && !isMaximized();
}

void TZUNMainForm::setTrayHint(const QString& text)
{
    // Kept even while there is no tray icon to show it.
    m_trayHint = text;
    if (m_trayIcon)
        m_trayIcon->setHint(text);
}
