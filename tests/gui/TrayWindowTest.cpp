#include "base/DateTime.h"
#include "gui/tray/TrayIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "MainFormFixture.h"
#include "QtPrinters.h"
#include "TrayTestSupport.h"
#include "settings/TempHome.h"

// The window and its tray on the offscreen platform, which has no tray: the
// window's minimise and close commands minimise it there instead of hiding it.
namespace {

class TrayWindow : public MainFormFixture {
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        copyProgramIcons(programDir());
    }
    TZUNMainForm& startWatched(const QStringList& arguments = {})
    {
        start(arguments);
        scripted.clear();
        QObject::connect(form.get(), &TZUNMainForm::formHidden, [this] { ++hidden; });
        QObject::connect(form.get(), &TZUNMainForm::closedForReal, [this] { ++closed; });
        return *form;
    }
    // FormShow ran as often as the placeholder initials were complained about.
    int shows() const { return int(scripted.messages().count("Please type your initials")); }

    int hidden = 0;
    int closed = 0;
};

} // namespace

TEST_F(TrayWindow, IconHintAndMenu)
{
    TZUNMainForm& f = startWatched();
    ASSERT_NE(f.trayIcon(), nullptr);
    QSystemTrayIcon* icon = f.trayIcon()->icon();
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(icon->toolTip(), "Vellora for Outlook");
    EXPECT_EQ(icon->contextMenu(), f.TrayPopup);
    f.setTrayHint("Vellora for Outlook 1.0.6 Build 2");
    EXPECT_EQ(icon->toolTip(), "Vellora for Outlook 1.0.6 Build 2");
    EXPECT_EQ(f.trayHint(), "Vellora for Outlook 1.0.6 Build 2");

    QStringList items;
    for (const QAction* action : f.TrayPopup->actions())
        items << action->text();
    EXPECT_EQ(items, QStringList({ "Close", "Restore", "Publish now" }));
    EXPECT_EQ(f.TrayPopup->actions().value(0), f.Close1);
    EXPECT_EQ(f.TrayPopup->actions().value(1), f.Restore1);
    EXPECT_EQ(f.TrayPopup->actions().value(2), f.Publishnow1);

    const QList<QSize> sizes = f.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(64, 64)));
    EXPECT_TRUE(sizes.contains(QSize(128, 128)));
    EXPECT_FALSE(f.trayIcon()->usable()); // offscreen: no notification area
}

// Close and minimise keep the program running and save the profile (FormHide);
// Restore brings the window back and runs FormShow.
TEST_F(TrayWindow, CloseAndMinimiseSendTheWindowAwayAndSaveTheProfile)
{
    TZUNMainForm& f = startWatched();
    f.show();
    ASSERT_EQ(shows(), 1);

    EXPECT_FALSE(f.close()); // the close button
    EXPECT_FALSE(f.ended());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isMinimized()); // reachable from the task bar, there being no tray
    EXPECT_EQ(hidden, 1);
    f.close(); // already away: nothing more
    EXPECT_EQ(hidden, 1);

    f.Restore1->trigger();
    EXPECT_FALSE(f.isMinimized());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(shows(), 2);

    f.showMinimized(); // the minimise command
    EXPECT_EQ(hidden, 2);
    EXPECT_TRUE(f.isMinimized());
    f.Restore1->trigger();
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(shows(), 3);

    // Hidden some other way, Restore shows it again.
    f.hide();
    EXPECT_EQ(hidden, 3);
    f.Restore1->trigger();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(shows(), 4);
    EXPECT_EQ(closed, 0);
}

TEST_F(TrayWindow, TheMenusCommands)
{
    TZUNMainForm& f = startWatched();
    f.show();
    f.close();
    ASSERT_TRUE(f.isMinimized());

    // "Publish now" publishes without bringing the window back.
    f.Publishnow1->trigger();
    EXPECT_TRUE(f.isMinimized());
    EXPECT_FALSE(f.ended());

    f.Restore1->trigger();
    EXPECT_FALSE(f.isMinimized());

    // "Close" is the real end.
    f.Close1->trigger();
    EXPECT_TRUE(f.ended());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(closed, 1);
    // Nothing brings it back once it has ended.
    f.Restore1->trigger();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TrayWindow, ExitIsTheOtherRealEnd)
{
    TZUNMainForm& f = startWatched();
    f.show();
    f.ExitMenu->trigger();
    EXPECT_TRUE(f.ended());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(closed, 1);
}

TEST_F(TrayWindow, OnlyAnExactFirstMinimizeStartsHidden)
{
    const struct {
        QStringList arguments;
        bool hidden;
    } cases[] = {
        { { "/Minimize" }, true },
        { { "/Minimize", "/ShortCut" }, true },
        { { "/minimize" }, false },
        { { "/ShortCut", "/Minimize" }, false },
        { { "Minimize" }, false },
        { {}, false },
    };
    for (const auto& c : cases) {
        const QString name = c.arguments.join(' ');
        hidden = 0;
        TZUNMainForm& f = startWatched(c.arguments);
        EXPECT_EQ(f.MinimizeTimer->isActive(), c.hidden) << name.toStdString();
        f.show();
        const int showsBefore = shows();
        spinFor(100);
        EXPECT_EQ(f.isMinimized(), c.hidden) << name.toStdString();
        EXPECT_EQ(hidden, c.hidden ? 1 : 0) << name.toStdString();
        EXPECT_FALSE(f.MinimizeTimer->isActive()) << name.toStdString(); // it fires once
        EXPECT_EQ(shows(), showsBefore); // hiding shows nothing
    }
}

// The hidden start waits for the window to have been shown once: a dialog of
// start-up may still be open when its 10 ms are over.
TEST_F(TrayWindow, TheHiddenStartWaitsForTheFirstShowing)
{
    TZUNMainForm& f = startWatched({ "/Minimize" });
    EXPECT_EQ(f.MinimizeTimer->interval(), 10);
    EXPECT_TRUE(f.MinimizeTimer->isSingleShot());
    spinFor(60);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(hidden, 0);
    f.show();
    EXPECT_EQ(shows(), 1); // FormShow ran first, with the scheduler
    spinFor(100);
    EXPECT_TRUE(f.isMinimized());
    EXPECT_EQ(hidden, 1);
    f.Restore1->trigger();
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(shows(), 2);
}

// A later start hands over; the running window comes forward and makes no shortcuts.
TEST_F(TrayWindow, ALaterStartBringsTheWindowForward)
{
    TempHome home;
    TZUNMainForm& f = startWatched({ "/Minimize" });
    f.show();
    spinFor(100);
    ASSERT_TRUE(f.isMinimized());
    f.OneInstance1InstanceStarted({ "/ShortCut" });
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(shows(), 2);
    EXPECT_EQ(filesBelow(home.root()), QStringList {});
}

// The countdown starts again from the full interval whenever the window comes
// back: 50 minutes into 60, the next pass moves to 60 minutes after the restore.
TEST_F(TrayWindow, ARestoreRestartsTheCountdown)
{
    TZUNMainForm& f = startWatched();
    f.edInitials->setText("jd");
    TDateTime clock = encodeDateTime(2024, 3, 1, 9, 0, 0);
    setClockForTesting([&] { return clock; });
    f.UseAutoPublish->setChecked(true);
    f.show();
    ASSERT_TRUE(f.Timer->isActive());
    f.close();
    spinFor(300);
    const int before = f.Timer->remainingTime();
    EXPECT_LT(before, 3600000 - 250);
    clock += 50 * kOneMinute;
    f.Restore1->trigger();
    EXPECT_GT(f.Timer->remainingTime(), before + 100);
    EXPECT_TRUE(f.lbNextUpdate->text().startsWith("Next update : 10:50")) << f.lbNextUpdate->text().toStdString();
    setClockForTesting({});
}

// The session's end quits the application: the window then really closes (its
// settings saved) instead of refusing, so a log-out is never held up. Run in a
// child process: a quit leaves its mark on the event loops of the process.
TEST(TraySession, AQuitClosesTheWindowForReal)
{
    const ChildResult child = runTrayChild("quit", {});
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

TEST_F(TrayChild, Run)
{
    const QByteArray scenario = qgetenv("VELLORA_TRAY_CHILD");
    if (scenario.isEmpty())
        GTEST_SKIP() << "runs only as a child of the tray tests";
    copyProgramIcons(programDir());
    if (scenario == "quit")
        runQuitScenario();
    else if (scenario == "tray")
        runTrayScenario();
    else
        FAIL() << "unknown scenario " << scenario.toStdString();
}
