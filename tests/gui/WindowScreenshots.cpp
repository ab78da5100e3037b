/*
 * Starts one main window, turns its page control through four tabs and saves a grab of each as a
 * PNG, then does the same with the about box. For each picture the order is switch or show, let
 * events run, grab.
 */
#include "gui/dialogs/TAboutBox.h"

#include <QCoreApplication>
#include <QTabWidget>

#include "MainFormFixture.h"

// Not a check: writes the README's pictures of the window, one per visible
// tab, when VELLORA_SCREENSHOT_DIR names a folder (run under Xvfb).
using WindowScreenshots = MainFormFixture;

TEST_F(WindowScreenshots, EachVisibleTab)
{
    const QString target = qEnvironmentVariable("VELLORA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "set VELLORA_SCREENSHOT_DIR to write the screenshots";
    TZUNMainForm& f = startQuietly();
    f.show();
    const struct {
        QWidget* tab;
        const char* file;
    } tabs[] = {
        { f.TabSheetSettings, "window-publish-settings.png" },
        { f.TabSheetTCPIP, "window-server-settings.png" },
        { f.TabSheetUser, "window-general-settings.png" },
        { f.TabSheetCalendar, "window-calendar.png" },
    };
    for (const auto& t : tabs) {
        f.PageControl->setCurrentWidget(t.tab);
        // Changing the page queues layout and repaint events; several passes also catch events
        // that the first ones post.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(f.grab().save(QDir(target).filePath(QLatin1String(t.file)))) << t.file;
    }
    f.AboutBox->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(f.AboutBox->grab().save(QDir(target).filePath("about-box.png")));
    f.AboutBox->hide();
}
