/*
 * Shows an icon with a three-item menu in the notification area and turns clicks into signals;
 * whoever connects to them does the closing, restoring or publishing. The constructor builds and
 * connects everything, and the other methods only query the icon or change its hint.
 */
#include "gui/tray/TrayIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

TrayIcon::TrayIcon(const QString& iconPath, QObject* parent)
    : QObject(parent)
{
    // The menu has no parent widget: it must open while the window is hidden.
    TrayPopup = new QMenu();
    TrayPopup->setObjectName(QStringLiteral("TrayPopup"));
    Close1 = addItem(TrayPopup, "Close1", QStringLiteral("Close"));
    Restore1 = addItem(TrayPopup, "Restore1", QStringLiteral("Restore"));
    Publishnow1 = addItem(TrayPopup, "Publishnow1", QStringLiteral("Publish now"));
    connect(Close1, &QAction::triggered, this, &TrayIcon::closeRequested);
    connect(Restore1, &QAction::triggered, this, &TrayIcon::restoreRequested);
    connect(Publishnow1, &QAction::triggered, this, &TrayIcon::publishNowRequested);

    m_icon = new QSystemTrayIcon(QIcon(iconPath), this);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setToolTip(QStringLiteral("Vellora for Outlook"));
    // The icon does not take ownership of the menu, which has no parent either, so the destructor
    // deletes it.
    m_icon->setContextMenu(TrayPopup); // opened by the right button, at the mouse
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT restoreRequested();
    });
    // Nothing could ever show it on a platform without a screen (the tests' offscreen one).
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        m_icon->show();
}

TrayIcon::~TrayIcon()
{
    // m_icon is a child of this object and is destroyed only after this body has run. Hiding it
    // first keeps it from staying on screen with a deleted menu.
    m_icon->hide();
    delete TrayPopup;
}

bool TrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::usable() const
{
    // isVisible() is false where the constructor did not call show().
    return available() && m_icon->isVisible() && !m_icon->icon().isNull();
}

void TrayIcon::setHint(const QString& text)
{
    m_icon->setToolTip(text);
}

QString TrayIcon::hint() const
{
    return m_icon->toolTip();
}
