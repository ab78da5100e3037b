#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The program's icon in the notification area, present from the moment the
// main window is built until the program ends, with its pop-up menu TrayPopup:
// "Close", "Restore", "Publish now". A double-click with any button restores
// the window; the right button opens the menu at the mouse.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // iconPath: the program's own 16 by 16 icon.
    TrayIcon(const QString& iconPath, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a notification area at the moment. Without one
    // the window minimises where it would otherwise hide into the tray.
    static bool available();
    // The icon is in a notification area: the window can hide into it.
    bool usable() const;

    void setHint(const QString& text);
    QString hint() const;

    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* TrayPopup = nullptr;
    QAction* Close1 = nullptr;
    QAction* Restore1 = nullptr;
    QAction* Publishnow1 = nullptr;

Q_SIGNALS:
    void closeRequested();
    void restoreRequested();
    void publishNowRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
};
