#pragma once

#include "base/StatusSink.h"
#include "outlook/CalendarCollection.h"
#include "outlook/OutlookAutomation.h"
#include "outlook/RecordLists.h"
#include "outlook/substitute/OutlookDataFolder.h"
#include "publish/FtpUpload.h"
#include "publish/PassEnd.h"
#include "publish/PassNames.h"
#include "settings/MainFormSetup.h"
#include "settings/registry/RegistryHive.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class FileListWidget;
class FtpClient;
class TAboutBox;
class AutoPublishScheduler;
class QAction;
class CalendarSourceGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolBar;
class QToolButton;
class QStatusBar;
class QMenu;
class QTimer;
class TrayIcon;

// The main window: owns the run time of the whole program. Its controls are
// the live settings; every subsystem reads a setting straight from its control.
// The controls keep the names they are known by everywhere (also as their Qt
// object names, so that code and tests can find them).
class TZUNMainForm : public QMainWindow, public StatusSink {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 462;
    static constexpr int kClientHeight = 347;

    explicit TZUNMainForm(const MainFormSetup& setup, QWidget* parent = nullptr);
    ~TZUNMainForm() override;

    // ---- Life cycle ----
    // Steps 1 to 13 of start-up; the caller runs it once, after construction.
    void FormCreate();
    // Runs at every showing, hiding and real close of the window.
    void FormShow();
    void FormHide();
    void FormClose();
    void FormDestroy();
    // The real end (File > Exit, the tray's Close, a failed attach to Outlook):
    // FormClose runs and the window closes for good.
    void closeForReal();
    // True once the window was really closed; start-up then shows nothing.
    bool ended() const { return m_ended; }

    const MainFormSetup& setup() const { return m_setup; }
    RegistryHive localMachine() const;
    RegistryHive currentUser() const;

    // ---- StatusSink: the two panels of StatusBar and the tray hint ----
    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const override;
    bool windowIsNormal() const override;
    // The tray icon shows this text as its hint.
    void setTrayHint(const QString& text) override;
    QString trayHint() const { return m_trayHint; }

    // ---- Shared values of the run ----
    std::unique_ptr<QStringList> PageLines;
    std::unique_ptr<TAppointmentList> Appointments;
    std::unique_ptr<TContactList> Contacts;
    std::shared_ptr<OutlookApplication> OutlookApp; // empty when attaching failed
    QString FMailDisplayName;
    QString FMailAddress;
    bool FPublishing = false;
    bool FLoadingProfile = false;

    // ---- Controls ----
    QToolBar* ToolBar = nullptr;
    QToolButton* SpeedButtonPublishFTP = nullptr;
    QToolButton* SpeedButtonBrowseLocal = nullptr;
    QAction* UploadMenu = nullptr;
    QAction* PreviewMenu = nullptr;
    QAction* ExitMenu = nullptr;
    QAction* CommonQuestionsMenu = nullptr;
    QAction* ProductFeedbackMenu = nullptr;
    QAction* ServiceSupportMenu = nullptr;
    QAction* HomePageMenu = nullptr;
    QAction* AboutMenu = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel0 = nullptr; // 230 pixels: state and result texts
    QLabel* StatusPanel1 = nullptr; // 50 pixels: progress texts
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetSettings = nullptr;
    QWidget* TabSheetDebug = nullptr;
    QWidget* TabSheetTCPIP = nullptr;
    QWidget* TabSheetUser = nullptr;
    QWidget* TabSheetCalendar = nullptr;

    // "Publish settings"
    QTimeEdit* FromTime = nullptr;
    QTimeEdit* ToTime = nullptr;
    QSpinBox* DayDuration = nullptr;
    QSpinBox* TimeInterval = nullptr;
    QCheckBox* IncludeToday = nullptr;
    QCheckBox* IncludeCalendar = nullptr;
    QComboBox* OutlookCalendar = nullptr;
    QCheckBox* UseDefaultCalendar = nullptr;
    QCheckBox* IncludeContacts = nullptr;
    QComboBox* OutlookContacts = nullptr;
    QCheckBox* UseDefaultContacts = nullptr;
    QCheckBox* UseAutoPublish = nullptr;
    QSpinBox* Interval = nullptr;
    QLabel* lbNextUpdate = nullptr;

    // "Debug" (hidden)
    QListWidget* DebugListBox = nullptr; // emptied by each collection
    FileListWidget* FileListBox = nullptr;
    QCheckBox* AllDayEvent = nullptr;

    // "Server settings"
    QCheckBox* Upload = nullptr;
    QCheckBox* UseProxy = nullptr;
    QLineEdit* edProxy = nullptr;
    QLineEdit* ProxyPort = nullptr;
    QLineEdit* edHostName = nullptr;
    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edUploadDir = nullptr;
    QLabel* lbFinalUploadDir = nullptr;
    QLineEdit* edWebAddress = nullptr; // where the pages are read on the web; empty: http:// + the host
    QCheckBox* UploadIntranet = nullptr;
    QLineEdit* edIntranetServerRoot = nullptr;
    QToolButton* BrowseIntranet = nullptr;
    QLabel* lbFinalServerDir = nullptr;
    QCheckBox* UploadPreview = nullptr;
    // "Secure connection": FtpClient::TSecurity in the order of its items.
    QComboBox* cbSecureConnection = nullptr;
    QLineEdit* edServerKey = nullptr; // the pinned certificate key or host key
    QLineEdit* edKeyFile = nullptr; // an SSH private key file
    QSpinBox* seConnections = nullptr;

    // "General settings"
    QLabel* lbUserInfo = nullptr;
    QLineEdit* edInitials = nullptr;
    QLineEdit* WebPassword = nullptr;
    QCheckBox* Autorun = nullptr;

    // "Calendar"
    QCheckBox* ShowAllOccurrences = nullptr;
    QComboBox* PrivateEntries = nullptr; // 0 publish as they are, 1 only as busy, 2 leave out
    QComboBox* PageStyle = nullptr; // 0 classic, 1 modern
    QCheckBox* PublishFeed = nullptr;

    TAboutBox* AboutBox = nullptr;

    // ---- Event handlers (connected to their controls; code may run them too) ----
    void UploadClick();
    void UseProxyClick();
    void UploadIntranetClick();
    void UseAutoPublishClick();
    void IntervalChange();
    void FromTimeClick();
    void FromTimeExit();
    void ToTimeClick();
    void ToTimeExit();
    void edUploadDirExit();
    void edHostNameExit();
    void cbSecureConnectionChange();
    void edInitialsExit();
    void WebPasswordExit();
    void edIntranetServerRootExit();
    void BrowseIntranetClick();
    void AutorunClick();
    void IncludeCalendarClick();
    void IncludeContactsClick();
    void UseDefaultCalendarClick();
    void UseDefaultContactsClick();
    void Exit1Click();
    void About1Click();
    void openHelpPage(const QString& address);

    // ---- Profiles, the schedule and the passes (TZUNMainFormProfiles.cpp,
    // TZUNMainFormSchedule.cpp, TZUNMainFormPublish.cpp) ----
    void LoadProfile(const QString& name);
    void SaveProfile();
    // SaveProfile for the close and the hide, saying when the hive could not be written.
    void saveProfileOrSay();
    void RefreshSchedule();
    void PublishNow();
    void PreviewNow();

    // ---- Publishing (TZUNMainFormPublish.cpp, TZUNMainFormPages.cpp) ----
    // The FTP client of the upload: the pass's own connection (further ones,
    // "Connections", are the upload's).
    std::shared_ptr<FtpClient> SimpleFTP;
    // The names and folders of the pass from the fields as they stand now; each
    // step asks anew when it runs.
    PassNames passNames() const;
    // StagingRoot + the initials (after the name rule) + "/".
    QString stagingFolder() const { return passNames().stagingFolder; }
    // The three page writers, fed from the controls and the last collection.
    bool WriteCalendarPages();
    bool WriteTodayPage();
    bool WriteContactsPage();
    void StageImages();
    void CopyToFileServer();
    FtpUploadOutcome UploadByFtp();
    // Asked when the upload server cannot be verified: whether to trust the
    // key it shows. The window asks the user; the answer is pinned in the
    // profile's server key.
    virtual bool askTrustServer(const QString& host, const QString& key);
    // How the last pass ended (the headless publisher reports it).
    PassEnd lastPassEnd() const { return m_lastPassEnd; }
    // Files the last pass's FTP upload sent (0 without one).
    int lastPassFilesSent() const { return m_lastPassFilesSent; }
    // What went wrong when an error ended the last pass (passwords masked); empty otherwise.
    QString lastPassError() const { return m_lastPassError; }
    // How long a pass waits for another pass's lock on the staging folder.
    void setStagingLockWait(int milliseconds) { m_stagingLockWait = milliseconds; }
    // Whether a pass stores the settings first. Initials given for one headless
    // pass must not become a profile of their own, nor the last one used.
    void setPassSavesProfile(bool saves) { m_passSavesProfile = saves; }
    // Asked at the safe points of a pass whether the process is to end (the
    // headless publisher's signals); the window ends through closeForReal.
    void setEndRequested(std::function<bool()> asked) { m_endRequested = std::move(asked); }

    // ---- Calendar source (TZUNMainFormSource.cpp) ----
    CalendarSourceGroup* SourceGroup = nullptr; // on the "Calendar" tab
    // The name the page titles carry: the mail account's, or where none was
    // found the CalDAV principal's of the last reading, else the live source's
    // user name.
    QString pageTitleName() const;
    // The profile's own cache folder for the last good download.
    QString sourceCacheFolder() const;

private:
    // The window's side of its passes (TZUNMainFormPublish.cpp).
    friend class WindowPass;
    friend class WindowPassObserver;
    QString m_sourceOwnerName;
    std::optional<OutlookDataFolder> m_attachedFolder; // the substitute's folder at start-up
    PassEnd m_lastPassEnd = PassEnd::Normal;
    int m_lastPassFilesSent = 0;
    QString m_lastPassError;
    int m_stagingLockWait = 0;
    bool m_passSavesProfile = true;
    std::function<bool()> m_endRequested;
    // ---- end of publishing ----

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void setStartValues();
    void loadLastProfile();
    void createShortcuts();
    void startMinimized();
    void attachOutlook();
    void centreOnScreen();
    void closeButtonPressed(QCloseEvent* event);

    MainFormSetup m_setup;
    QString m_trayHint;
    bool m_closingForReal = false;
    bool m_ended = false;
    bool m_centred = false;

    // ---- Scheduler, tray, hidden start and single instance ----
    // (TZUNMainFormSchedule.cpp, TZUNMainFormTray.cpp)
public:
    AutoPublishScheduler* Scheduler = nullptr; // the automatic upload
    QTimer* Timer = nullptr; // the scheduler's timer; off until RefreshSchedule arms it
    QTimer* MinimizeTimer = nullptr; // the hidden start: 10 ms, once
    QMenu* TrayPopup = nullptr; // "Close", "Restore", "Publish now"
    QAction* Close1 = nullptr;
    QAction* Restore1 = nullptr;
    QAction* Publishnow1 = nullptr;
    TrayIcon* trayIcon() const { return m_trayIcon; }

    void TimerTimer();
    void MinimizeTimerTimer();
    void Close1Click();
    void Restore1Click();
    void Publishnow1Click();
    // A later start of the program handed over its arguments (they are not used).
    void OneInstance1InstanceStarted(const QStringList& arguments);

Q_SIGNALS:
    // The window was really closed (Exit, the tray's Close): the program ends.
    void closedForReal();
    // FormHide ran: the window went into the tray, or was minimised where there is none.
    void formHidden();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setUpSchedule();
    void setUpTray();
    // What the window's minimise and close commands do instead.
    void sendToTray();

    TrayIcon* m_trayIcon = nullptr;
    // Minimised by our own command where there is no tray: the window stands in the tray.
    bool m_minimizedAsTray = false;

    // ---- Outlook data collection (TZUNMainFormCollect.cpp) ----
public:
    // Refills Appointments and Contacts from Outlook for one pass. False when the
    // initials were refused (nothing else done); Outlook's errors reach the caller.
    bool CollectOutlookData();
    // The range of the last collection: its start moment and that plus DayDuration
    // days. The page writers publish it.
    TDateTime RangeStart = 0;
    TDateTime RangeEnd = 0;

private:
    // The Calendar tab's two choices as the controls stand.
    EntryChoices entryChoices() const;
    // The application has been asked to end (a real close, or Qt going down).
    bool terminationRequested() const;
    void bringActiveWindowToFront();
    OutlookCollectionObjects m_outlookObjects;
};
