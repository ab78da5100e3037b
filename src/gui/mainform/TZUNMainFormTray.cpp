// The window in the tray: minimise and close hide it, the tray menu, the hidden
// start, a later start of the program bringing it forward, the end of a session.
#include "base/Error.h"
#include "base/Log.h"
#include "gui/dialogs/ApplicationErrorReport.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/tray/TrayIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Sees the application asked to quit (the session ends, or anyone calls quit):
// the window then really closes instead of going into the tray, so that a
// log-out is never held up by it.
class QuitWatcher : public QObject {
public:
    QuitWatcher(std::function<void()> onQuit, QObject* parent)
        : QObject(parent)
        , m_onQuit(std::move(onQuit))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_onQuit();
        return false;
    }

private:
    std::function<void()> m_onQuit;
};

} // namespace

void TZUNMainForm::setUpTray()
{
    QIcon windowIcon;
    windowIcon.addFile(m_setup.programDir + QStringLiteral("vellora-64.png"));
    windowIcon.addFile(m_setup.programDir + QStringLiteral("vellora-128.png"));
    setWindowIcon(windowIcon);

    m_trayIcon = new TrayIcon(m_setup.programDir + QStringLiteral("vellora.png"), this);
    TrayPopup = m_trayIcon->TrayPopup;
    Close1 = m_trayIcon->Close1;
    Restore1 = m_trayIcon->Restore1;
    Publishnow1 = m_trayIcon->Publishnow1;
    connect(m_trayIcon, &TrayIcon::closeRequested, this, [this] { runReportingErrors([this] { Close1Click(); }); });
    connect(m_trayIcon, &TrayIcon::restoreRequested, this, [this] { runReportingErrors([this] { Restore1Click(); }); });
    connect(m_trayIcon, &TrayIcon::publishNowRequested, this,
        [this] { runReportingErrors([this] { Publishnow1Click(); }); });
    setTrayHint(QStringLiteral("Vellora for Outlook"));

    MinimizeTimer = new QTimer(this);
    MinimizeTimer->setObjectName(QStringLiteral("MinimizeTimer"));
    MinimizeTimer->setSingleShot(true);
    MinimizeTimer->setInterval(10);
    connect(MinimizeTimer, &QTimer::timeout, this, &TZUNMainForm::MinimizeTimerTimer);

    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(new QuitWatcher([this] { m_closingForReal = true; }, this));
        if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
            // The session asks whether it may end: it may. The settings are saved
            // now, without any box, in case the end comes without a close.
            connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
                try {
                    SaveProfile();
                } catch (const std::exception& e) {
                    LogMessage(errorText(e), LogError);
                }
            });
        }
    }
}

void TZUNMainForm::startMinimized()
{
    MinimizeTimer->start();
}

void TZUNMainForm::MinimizeTimerTimer()
{
    MinimizeTimer->stop();
    if (m_ended)
        return;
    if (!isVisible()) {
        // Not shown yet (a box or dialog of start-up still open): the window hides
        // once it has been shown.
        MinimizeTimer->start();
        return;
    }
    try {
        sendToTray();
    } catch (...) {
        // The window may stay visible; the program goes on.
    }
}

// The window's own close button, Alt+F4 and the system menu's Close.
void TZUNMainForm::closeButtonPressed(QCloseEvent* event)
{
    event->ignore();
    sendToTray();
}

void TZUNMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_ended)
        return;
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !wasMinimized) {
        if (m_trayIcon->usable()) {
            // Hidden once the window system has finished minimising it.
            QTimer::singleShot(0, this, [this] {
                if (isMinimized() && isVisible() && !m_ended)
                    hide();
            });
        } else {
            sendToTray();
        }
    } else if (!isMinimized() && wasMinimized && m_minimizedAsTray) {
        // Back from where the tray would have kept it: as if shown again.
        m_minimizedAsTray = false;
        runReportingErrors([this] { FormShow(); });
    }
}

void TZUNMainForm::sendToTray()
{
    if (m_ended)
        return;
    if (m_trayIcon->usable()) {
        hide(); // the task-bar entry goes with it; FormHide runs
        return;
    }
    // No tray to come back from: the window minimises instead and stays reachable.
    if (m_minimizedAsTray)
        return;
    m_minimizedAsTray = true;
    if (!isMinimized())
        showMinimized();
    FormHide();
}

void TZUNMainForm::Close1Click()
{
    closeForReal();
}

void TZUNMainForm::Restore1Click()
{
    if (m_ended)
        return;
    if (!isVisible()) {
        m_minimizedAsTray = false;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show(); // FormShow runs
    } else if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized); // FormShow runs if it stood in the tray
    }
    raise();
    activateWindow();
}

void TZUNMainForm::Publishnow1Click()
{
    PublishNow();
}

void TZUNMainForm::OneInstance1InstanceStarted(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    Restore1Click();
    // For the tests that start the real program twice: they cannot see the
    // window of another process, so it says on stderr that it came forward.
    if (qEnvironmentVariableIsSet("VELLORA_TEST_HOOKS"))
        std::fprintf(
            stderr, "test hook: instance started, visible %d, minimized %d\n", int(isVisible()), int(isMinimized()));
}
