#include "gui/tray/TrayIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWindow>

#include <cstdio>

#include "QtPrinters.h"
#include "TrayTestSupport.h"

namespace {

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

void clickAt(QPoint at, int button, int times = 1)
{
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
        QString::number(times), "--delay", "120", QString::number(button) });
}

// True once the icon's place has stayed the same for half a second.
bool iconCameToRest(QSystemTrayIcon* icon)
{
    QRect last = icon->geometry();
    QElapsedTimer still;
    still.start();
    return spinUntil(
        [&] {
            const QRect now = icon->geometry();
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 500;
        },
        10000);
}

} // namespace

void TrayChild::runQuitScenario()
{
    for (const bool away : { false, true }) {
        TZUNMainForm& f = start();
        int closed = 0;
        QObject::connect(&f, &TZUNMainForm::closedForReal, [&] { ++closed; });
        f.show();
        if (away) {
            f.close(); // into the tray (minimised here)
            ASSERT_FALSE(f.ended());
        }
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        EXPECT_TRUE(quit.isAccepted()) << away;
        EXPECT_TRUE(f.ended()) << away;
        EXPECT_FALSE(f.isVisible()) << away;
        EXPECT_EQ(closed, 1) << away;
    }
}

// Under a display with a notification area (Xvfb and trayer): the close button
// and the minimise command hide the window, and the pointer brings it back
// through the icon: a double-click, the menu's "Restore", the menu's "Close".
void TrayChild::runTrayScenario()
{
    if (!spinUntil([] { return TrayIcon::available(); }, 10000)) {
        std::puts("NO TRAY");
        GTEST_SKIP() << "no notification area on this display";
    }
    TZUNMainForm& f = start();
    scripted.clear();
    int hidden = 0;
    QObject::connect(&f, &TZUNMainForm::formHidden, [&] { ++hidden; });
    const auto shows = [&] { return int(scripted.messages().count("Please type your initials")); };
    QSystemTrayIcon* icon = f.trayIcon()->icon();

    f.show();
    ASSERT_TRUE(spinUntil([&] { return f.windowHandle() && f.windowHandle()->isExposed(); }));
    ASSERT_TRUE(spinUntil([&] { return icon->geometry().width() > 0; })) << "the icon was not docked";
    ASSERT_TRUE(f.trayIcon()->usable());
    EXPECT_EQ(shows(), 1);
    // The tray host may still move the icon after docking it; click where it came to rest.
    ASSERT_TRUE(iconCameToRest(icon)) << "the icon kept moving";
    const QPoint iconCentre = icon->geometry().center();

    // The close button: hidden, the icon remains, the profile saved.
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.ended());
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(icon->isVisible());

    // A double-click on the icon restores it.
    clickAt(iconCentre, 1, 2);
    ASSERT_TRUE(spinUntil([&] { return f.isVisible(); })) << "a double-click did not restore the window";
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(shows(), 2);

    // The minimise command hides it as well.
    f.showMinimized();
    ASSERT_TRUE(spinUntil([&] { return !f.isVisible(); }));
    EXPECT_EQ(hidden, 2);

    // The right button opens the menu at the mouse; "Restore" brings the window back, made normal.
    clickAt(iconCentre, 3);
    ASSERT_TRUE(spinUntil([&] { return f.TrayPopup->isVisible(); })) << "the right button opened no menu";
    const QRect menu = f.TrayPopup->geometry();
    EXPECT_LT((menu.topLeft() - iconCentre).manhattanLength(), 200) << "the menu opened away from the mouse";
    const QString shots = qEnvironmentVariable("VELLORA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        spinFor(300);
        const QRect area = menu.united(icon->geometry()).adjusted(-80, -12, 12, 12);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.copy(area.intersected(screen.rect())).save(QDir(shots).filePath("tray-menu.png")));
    }
    clickAt(f.TrayPopup->mapToGlobal(f.TrayPopup->actionGeometry(f.Restore1).center()), 1);
    ASSERT_TRUE(spinUntil([&] { return f.isVisible(); })) << "Restore did not bring the window back";
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(shows(), 3);
    if (!shots.isEmpty()) {
        spinFor(300);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath("tray-desktop.png")));
    }

    // The menu's "Close" ends the program.
    clickAt(iconCentre, 3);
    ASSERT_TRUE(spinUntil([&] { return f.TrayPopup->isVisible(); }));
    clickAt(f.TrayPopup->mapToGlobal(f.TrayPopup->actionGeometry(f.Close1).center()), 1);
    ASSERT_TRUE(spinUntil([&] { return f.ended(); })) << "Close did not end the program";
    EXPECT_FALSE(f.isVisible());
}
