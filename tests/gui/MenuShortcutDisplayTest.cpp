// The File menu's keys, Ctrl+U (Upload) and Ctrl+E (Exit), typed while a text
// field has the focus. On an X11 desktop the fields know these keys as their
// own (Ctrl+U empties the line, Ctrl+E goes to its end), which the offscreen
// platform does not show: the window runs in a child of this binary on an Xvfb
// display of its own, and xdotool types the keys.
#include <QAbstractSpinBox>
#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeEdit>

#include "QtPrinters.h"
#include "TrayTestSupport.h"
#include "e2e/PublishFixture.h"

namespace {

const char* const kChildVariable = "VELLORA_MENU_SHORTCUT_CHILD";

void pressKeys(const char* keys)
{
    ASSERT_EQ(QProcess::execute("xdotool", { "key", keys }), 0) << keys;
}

// A text of the field as the user sees it.
QString shownText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return static_cast<QAbstractSpinBox*>(field)->text();
}

} // namespace

class MenuShortcutChild : public PublishFixture { };

TEST_F(MenuShortcutChild, Run)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "started by MenuShortcutDisplayTest only";
    TZUNMainForm& f = ready();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return f.isActiveWindow(); })) << "the window never became active";
    scripted.clear();

    const struct {
        const char* name;
        QWidget* field;
    } fields[] = {
        { "initials", f.edInitials },
        { "web password", f.WebPassword },
        { "from time", f.FromTime },
        { "days to publish", f.DayDuration },
    };
    for (const auto& c : fields) {
        SCOPED_TRACE(c.name);
        f.PageControl->setCurrentWidget(
            c.field == f.edInitials || c.field == f.WebPassword ? f.TabSheetUser : f.TabSheetSettings);
        c.field->setFocus();
        ASSERT_TRUE(spinUntil([&] { return c.field->hasFocus(); }));
        const QString before = shownText(c.field);
        // A pass empties the staging folder first.
        publishtest::writeFile(staging() + "marker.txt", "before the pass");
        pressKeys("ctrl+u");
        EXPECT_TRUE(spinUntil([&] { return !QFileInfo::exists(staging() + "marker.txt"); }))
            << "Ctrl+U ran no publish pass";
        EXPECT_TRUE(spinUntil([&] { return QFileInfo::exists(staging() + "pw_today.htm"); }));
        EXPECT_EQ(shownText(c.field), before);
    }

    // Without FTP upload the command is disabled: the key does nothing at all.
    f.Upload->setChecked(true);
    f.Upload->setChecked(false);
    ASSERT_FALSE(f.UploadMenu->isEnabled());
    f.PageControl->setCurrentWidget(f.TabSheetUser);
    f.WebPassword->setFocus();
    ASSERT_TRUE(spinUntil([&] { return f.WebPassword->hasFocus(); }));
    publishtest::writeFile(staging() + "marker.txt", "no pass");
    pressKeys("ctrl+u");
    spinFor(300);
    EXPECT_EQ(f.WebPassword->text(), "pw");
    EXPECT_TRUE(QFileInfo::exists(staging() + "marker.txt"));

    f.edInitials->setFocus();
    ASSERT_TRUE(spinUntil([&] { return f.edInitials->hasFocus(); }));
    pressKeys("ctrl+e");
    EXPECT_TRUE(spinUntil([&] { return f.ended(); })) << "Ctrl+E did not end the program";
}

TEST(MenuShortcutDisplayTest, FileMenuKeysWorkInTextFields)
{
    for (const char* tool : { "Xvfb", "xdotool" })
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QProcess server;
    // -displayfd: the server takes the first free number and says which.
    server.start("Xvfb", { "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-ac" });
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 10000) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb named no display";

    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(kChildVariable, "1");
    e.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    e.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=MenuShortcutChild.Run" });
    const bool finished = child.waitForFinished(60000);
    if (!finished)
        child.kill();
    const QByteArray output = child.readAll();
    server.terminate();
    server.waitForFinished(3000);
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
