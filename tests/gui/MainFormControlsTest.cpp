/*
 * Starts the main window and checks what the user meets there: the frame, menus and tabs, the
 * start values and enabled states, and how fields react to being typed in, clicked and left. Most
 * controls are looked up by object name, so the names are part of what is tested. Input goes
 * through the fixture's clearAndType(), leave() and click(), because much of the cleaning happens
 * when a field is left, not when its text is set. Boxes the window would show are answered and
 * recorded by the fixture's scripted object; a check that its record is empty means the window
 * raised no message.
 */
#include "gui/tabs/FileListWidget.h"
#include "settings/ProgramValues.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

#include "MainFormFixture.h"
#include "QtPrinters.h"

namespace {

using MainFormControls = MainFormFixture;

// Searches the whole window for a child with this object name and type; a control of another type
// under the same name is not found. EXPECT_NE reports a missing one but does not stop the test, so
// the result may be null and tests that want to stop there assert it themselves.
template <typename T> T* control(TZUNMainForm& form, const char* name)
{
    T* found = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

// Covers the parts around the tabs, then the texts of the status panels and the tray hint as the
// program sets them.
TEST_F(MainFormControls, WindowFrameMenusToolBarAndStatusBar)
{
    TZUNMainForm& f = startQuietly();
    EXPECT_EQ(f.windowTitle(), "Vellora for Outlook");
    EXPECT_EQ(f.width(), 462);
    // The menu bar is taken off by its size hint, because its height varies with style and font,
    // while the rest of the window is fixed at 347.
    EXPECT_EQ(f.height() - f.menuBar()->sizeHint().height(), 347);
    // Equal minimum and maximum sizes are how Qt keeps a window from being resized.
    EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "fixed size";
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);

    const QList<QAction*> menus = f.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "File");
    EXPECT_EQ(menus[1]->text(), "Help");
    // Rows stand in menu order, with 0 for File and 1 for Help. The doubled ampersand in "Service
    // && Support" shows as one, since a single one would mark a shortcut letter.
    const struct {
        int menu;
        const char* caption;
        const char* shortcut;
    } items[] = {
        { 0, "Upload", "Ctrl+U" },
        { 0, "Preview", "" },
        { 0, "Exit", "Ctrl+E" },
        { 1, "Common Questions", "" },
        { 1, "Product Feedback", "" },
        { 1, "Service && Support", "" },
        { 1, "Vellora Home Page", "" },
        { 1, "About...", "" },
    };
    QList<QAction*> file = menus[0]->menu()->actions();
    QList<QAction*> help = menus[1]->menu()->actions();
    // Three and five are also the numbers of rows per menu in the table, so these two checks keep
    // the counters in the loop within their lists.
    ASSERT_EQ(file.size(), 3);
    ASSERT_EQ(help.size(), 5);
    int fileIndex = 0, helpIndex = 0;
    for (const auto& item : items) {
        // Each menu has its own counter, so a row is compared with the next action of its own menu
        // and a swapped pair of items is noticed.
        QAction* action = item.menu == 0 ? file[fileIndex++] : help[helpIndex++];
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut().toString(), QString::fromUtf8(item.shortcut)) << item.caption;
        EXPECT_TRUE(action->isEnabled()) << item.caption;
    }
    // The window's own pointer must be the very action in the menu: enabling or disabling it
    // elsewhere would otherwise not be seen by the user.
    EXPECT_EQ(f.UploadMenu, file[0]);
    EXPECT_EQ(f.UploadMenu->objectName(), "UploadMenu");

    EXPECT_EQ(control<QToolButton>(f, "SpeedButtonPublishFTP")->toolTip(), "Publish and upload to FTP server");
    EXPECT_EQ(control<QToolButton>(f, "SpeedButtonBrowseLocal")->toolTip(), "Preview in your favorite browser");
    EXPECT_TRUE(f.SpeedButtonPublishFTP->autoRaise());

    EXPECT_EQ(f.StatusBar->objectName(), "StatusBar");
    EXPECT_EQ(f.StatusPanel0->width(), 230);
    EXPECT_EQ(f.StatusPanel1->width(), 50);
    f.setPanelText(StatusSink::StatePanel, "Upload successful");
    f.setPanelText(StatusSink::ProgressPanel, "3/9");
    EXPECT_EQ(f.StatusPanel0->text(), "Upload successful");
    // Read back by number to show that the progress panel is panel 1, the one right after the
    // state panel.
    EXPECT_EQ(f.panelText(1), "3/9");
    // The narrow panels cut long texts (a source's reason); each panel's tip holds the whole.
    const QString reason = "Calendar source not read: The calendar server https://dav.example.org:8443 cannot be "
                           "reached: Could not resolve host: dav.example.org";
    f.setPanelText(StatusSink::StatePanel, reason);
    EXPECT_EQ(f.StatusPanel0->toolTip(), reason);
    // The long reason went to the other panel, so this tip must still be its own.
    EXPECT_EQ(f.StatusPanel1->toolTip(), "3/9");
    // Emptying a panel must empty its tip as well, or the old "3/9" would still appear under the
    // mouse.
    f.setPanelText(StatusSink::ProgressPanel, QString());
    EXPECT_EQ(f.StatusPanel1->toolTip(), "");
    f.setTrayHint("Uploading x.htm");
    EXPECT_EQ(f.trayHint(), "Uploading x.htm");
}

// The hidden Debug tab keeps its place at index 1. Code that counts tabs by index has to reckon
// with five, though four are to be seen.
TEST_F(MainFormControls, TabsInTheirOrderWithDebugHidden)
{
    TZUNMainForm& f = startQuietly();
    const struct {
        const char* name;
        const char* caption;
        bool visible;
    } tabs[] = {
        { "TabSheetSettings", "Publish settings", true },
        { "TabSheetDebug", "Debug", false },
        { "TabSheetTCPIP", "Server settings", true },
        { "TabSheetUser", "General settings", true },
        { "TabSheetCalendar", "Calendar", true },
    };
    ASSERT_EQ(f.PageControl->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.PageControl->widget(i)->objectName(), QString::fromUtf8(tabs[i].name));
        EXPECT_EQ(f.PageControl->tabText(i), QString::fromUtf8(tabs[i].caption));
        EXPECT_EQ(f.PageControl->isTabVisible(i), tabs[i].visible) << tabs[i].name;
    }
    EXPECT_EQ(f.PageControl->currentWidget(), f.TabSheetSettings);
    EXPECT_EQ(control<QCheckBox>(f, "AllDayEvent")->text(), "Include Alldayevent");
    EXPECT_NE(control<FileListWidget>(f, "FileListBox"), nullptr);
}

TEST_F(MainFormControls, StartValuesRangesAndEnabledStates)
{
    TZUNMainForm& f = startQuietly();

    // With a minimum and a step of 30, the arrows of TimeInterval reach just 30, 60, 90 and 120.
    const struct {
        const char* name;
        int value, minimum, maximum, step;
        bool enabled;
    } spins[] = {
        { "DayDuration", 31, 1, 365, 1, true },
        { "TimeInterval", 30, 30, 120, 30, true },
        { "Interval", 60, 1, 256, 1, false },
    };
    for (const auto& s : spins) {
        auto* spin = control<QSpinBox>(f, s.name);
        EXPECT_EQ(spin->value(), s.value) << s.name;
        EXPECT_EQ(spin->minimum(), s.minimum) << s.name;
        EXPECT_EQ(spin->maximum(), s.maximum) << s.name;
        EXPECT_EQ(spin->singleStep(), s.step) << s.name;
        EXPECT_EQ(spin->isEnabled(), s.enabled) << s.name;
    }
    EXPECT_EQ(control<QTimeEdit>(f, "FromTime")->time(), QTime(9, 30));
    EXPECT_EQ(control<QTimeEdit>(f, "ToTime")->time(), QTime(17, 0));

    const QString twoLineUploadHint = "Check if you want to upload the calendar to\nyour website";
    // The first five boxes are checked and disabled, so the user sees these choices but cannot
    // change them. The other six start unchecked and open to change.
    const struct {
        const char* name;
        const char* caption;
        bool checked, enabled;
        QString hint;
    } boxes[] = {
        { "IncludeToday", "Today", true, false, "" },
        { "IncludeCalendar", "Calendar", true, false, "" },
        { "UseDefaultCalendar", "Use default calendar", true, false, "" },
        { "IncludeContacts", "Contacts", true, false, "" },
        { "UseDefaultContacts", "Use default contacts", true, false, "" },
        { "UseAutoPublish", "Automatic upload", false, true, "Check if you want to publish and upload automatic" },
        { "Upload", "Upload Calendar to FTP server", false, true, twoLineUploadHint },
        { "UseProxy", "Use a proxy server", false, true, "Check if your use a proxy server to communicate through" },
        { "UploadIntranet", "Upload to file server", false, true, "" },
        { "UploadPreview", "Preview after upload", false, true,
            "Check if you want to look at the final pages on the web or your server.\n"
            "Please disable if you using AutoPublish" },
        { "Autorun", "Run Vellora automatically when you log in", false, true,
            "Check if you want to start Vellora for Outlook when you log in" },
    };
    for (const auto& b : boxes) {
        auto* box = control<QCheckBox>(f, b.name);
        EXPECT_EQ(box->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(box->isChecked(), b.checked) << b.name;
        EXPECT_EQ(box->isEnabled(), b.enabled) << b.name;
        // An empty hint in this table means that the box must have no tip at all.
        EXPECT_EQ(box->toolTip(), b.hint) << b.name;
    }
    // Both lists start empty and disabled, matching the checked "Use default" boxes above.
    for (const char* name : { "OutlookCalendar", "OutlookContacts" }) {
        auto* list = control<QComboBox>(f, name);
        EXPECT_FALSE(list->isEnabled()) << name;
        EXPECT_FALSE(list->isEditable()) << name;
        EXPECT_EQ(list->count(), 0) << name;
        EXPECT_EQ(list->toolTip(), "Select your personal folder") << name;
    }

    // Despite its name, ProxyPort holds the port of the FTP server, as its tip says, and it is
    // enabled along with the upload fields and not with the proxy.
    const struct {
        const char* name;
        QString text;
        bool enabled, stars;
        QString hint;
    } edits[] = {
        { "edProxy", "000.000.000.000", false, false,
            "IP address or servername on Proxyserver\nex. squid if your are using Squid as proxy" },
        { "ProxyPort", "21", false, false,
            "The FTP server's port\nex. 21 (FTP, TLS explicit), 990 (TLS implicit), 22 (SFTP)" },
        { "edHostName", PlaceholderHost, false, false, "" },
        { "edUserName", "UserName", false, false, "" },
        { "edPassword", "Password", false, true, "" },
        { "edUploadDir", "/", false, false,
            "Where on the FTP server to upload your files\nex. /public_html/calendar/" },
        { "edWebAddress", "", false, false,
            "Where the uploaded pages are read on the web; \"Preview after upload\" opens it\n"
            "ex. https://www.example.org/calendar/zun/ (empty: http:// + the FTP host)" },
        { "edIntranetServerRoot", "", false, false, "" },
        { "edInitials", "default", true, false, "" },
        { "WebPassword", "", true, true, "" },
    };
    for (const auto& e : edits) {
        auto* edit = control<QLineEdit>(f, e.name);
        EXPECT_EQ(edit->text(), e.text) << e.name;
        EXPECT_EQ(edit->isEnabled(), e.enabled) << e.name;
        // Works in both directions: a secret field must hide its text, and any other field must
        // not.
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, e.stars) << e.name;
        if (e.stars) {
            // The style decides which character hides the text. It has to be a star here, whatever
            // the platform would use by default.
            EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*') << e.name;
        }
        // Unlike with the boxes, an empty hint here means "not compared". The initials and the web
        // password do have tips, which are checked below by their beginnings and number of lines.
        if (!e.hint.isEmpty()) {
            EXPECT_EQ(edit->toolTip(), e.hint) << e.name;
        }
    }
    EXPECT_EQ(f.edInitials->toolTip().split("\n\n").size(), 3) << "three paragraphs";
    EXPECT_TRUE(
        f.edInitials->toolTip().startsWith("Type your initials, especially if others using this program.\n\n"
                                           "A directory will be created on your FTP server with your initials."));
    EXPECT_TRUE(f.WebPassword->toolTip().startsWith("Enter the password you want to secure your website with\n"));
    EXPECT_EQ(f.WebPassword->toolTip().count('\n'), 1);

    EXPECT_FALSE(control<QToolButton>(f, "BrowseIntranet")->isEnabled());
    EXPECT_EQ(f.BrowseIntranet->toolTip(), "Select folder");
    EXPECT_EQ(control<QLabel>(f, "lbNextUpdate")->text(), "-");
    EXPECT_EQ(control<QLabel>(f, "lbFinalUploadDir")->toolTip(), "UploadDir + Initials");
    // Made of the upload folder "/", the fixed part "zun/" and the initials "default" with a
    // closing slash.
    EXPECT_EQ(f.lbFinalUploadDir->text(), "/zun/default/");
    EXPECT_EQ(control<QLabel>(f, "lbFinalServerDir")->toolTip(), "Server + Initials");
    EXPECT_TRUE(f.lbFinalServerDir->wordWrap());
    // The file-server root is still empty, so only the initials and the slash are left.
    EXPECT_EQ(f.lbFinalServerDir->text(), "default/");
    EXPECT_EQ(control<QLabel>(f, "lbUserInfo")->text(), "User information for");
}

// Each rule in both states of its check box; Upload also switches the menu item.
TEST_F(MainFormControls, EnablingRulesFollowTheirCheckBoxes)
{
    TZUNMainForm& f = startQuietly();
    const struct {
        QCheckBox* box;
        QList<QWidget*> follows;
    } rules[] = {
        { f.UseProxy, { f.edProxy } },
        // The port is the server's, with a proxy or without.
        { f.Upload, { f.edHostName, f.ProxyPort, f.edUserName, f.edPassword, f.edUploadDir, f.edWebAddress } },
        { f.UploadIntranet, { f.edIntranetServerRoot, f.BrowseIntranet } },
    };
    for (const auto& rule : rules) {
        // The three boxes start unchecked, so each of the four steps is a real change. The second
        // round catches a rule that works once and then sticks.
        for (bool state : { true, false, true, false }) {
            rule.box->setChecked(state);
            for (QWidget* w : rule.follows)
                EXPECT_EQ(w->isEnabled(), state)
                    << rule.box->objectName().toStdString() << " -> " << w->objectName().toStdString();
        }
    }
    // The loop left this box unchecked, so checking it is a change again and its handler runs.
    f.Upload->setChecked(true);
    EXPECT_TRUE(f.UploadMenu->isEnabled());
    f.Upload->setChecked(false);
    EXPECT_FALSE(f.UploadMenu->isEnabled());

    // Whatever the boxes above say, these stay enabled; a box that disabled itself could not be
    // switched back. The casts are needed because the list must have one common pointer type.
    for (QWidget* always : { static_cast<QWidget*>(f.UseProxy), static_cast<QWidget*>(f.Upload),
             static_cast<QWidget*>(f.UploadIntranet), static_cast<QWidget*>(f.UseAutoPublish),
             static_cast<QWidget*>(f.UploadPreview), static_cast<QWidget*>(f.Autorun),
             static_cast<QWidget*>(f.edInitials), static_cast<QWidget*>(f.WebPassword) })
        EXPECT_TRUE(always->isEnabled()) << always->objectName().toStdString();
}

// Setting a box from code runs its handler exactly when the state changes.
TEST_F(MainFormControls, ACheckBoxSetFromCodeRunsItsHandlerOnlyOnAChange)
{
    TZUNMainForm& f = startQuietly();
    // A marker the handler would overwrite: as long as it is there, the handler has not run. The
    // box starts unchecked, so the next line sets what is already set.
    f.lbFinalUploadDir->setText("untouched");
    f.Upload->setChecked(false); // no change
    EXPECT_EQ(f.lbFinalUploadDir->text(), "untouched");
    f.Upload->setChecked(true);
    EXPECT_EQ(f.lbFinalUploadDir->text(), "/zun/default/");
    // The marker is put back because the change above replaced it, and checking a checked box must
    // then leave it alone.
    f.lbFinalUploadDir->setText("untouched");
    f.Upload->setChecked(true);
    EXPECT_EQ(f.lbFinalUploadDir->text(), "untouched");
}

// The upload label is the cleaned folder, "zun/", then the initials and a slash.
// "/public_html/calendar" first gains its slash and becomes "/public_html/calendar/zun/fs/". An
// empty folder stays empty and gives the relative "zun/fs/", and empty initials add no second
// slash: "/zun/".
TEST_F(MainFormControls, DerivedLabelsAfterLeavingTheFields)
{
    TZUNMainForm& f = startQuietly();
    const struct {
        const char* uploadDir;
        const char* initials;
        const char* serverRoot;
        const char* cleanedUploadDir;
        const char* finalUpload;
        const char* finalServer;
    } cases[] = {
        { "/", "fs", "", "/", "/zun/fs/", "fs/" },
        { "/public_html/calendar", "fs", "", "/public_html/calendar/", "/public_html/calendar/zun/fs/", "fs/" },
        { "", "fs", "", "", "zun/fs/", "fs/" },
        { "/", "", "", "/", "/zun/", "" },
    };
    // The upload folder is disabled until this box is checked and could not be typed into.
    f.Upload->setChecked(true);
    for (const auto& c : cases) {
        clearAndType(f.edUploadDir, QString::fromUtf8(c.uploadDir));
        // Leaving the field is what cleans it and renews the label, so each field is left before
        // the next one is filled.
        leave(f.edUploadDir);
        clearAndType(f.edInitials, QString::fromUtf8(c.initials));
        leave(f.edInitials);
        EXPECT_EQ(f.edUploadDir->text(), QString::fromUtf8(c.cleanedUploadDir)) << c.uploadDir;
        EXPECT_EQ(f.lbFinalUploadDir->text(), QString::fromUtf8(c.finalUpload)) << c.uploadDir << " " << c.initials;
        EXPECT_EQ(f.lbFinalServerDir->text(), QString::fromUtf8(c.finalServer)) << c.initials;
    }

    // With empty initials the server label is the root with its trailing separator.
    f.UploadIntranet->setChecked(true);
    // The last row above left the initials empty, which is the state this part needs: the label is
    // first the root alone, then the root with "fs/" behind it.
    const QString root = path("share/calendar");
    clearAndType(f.edIntranetServerRoot, root);
    leave(f.edIntranetServerRoot);
    EXPECT_EQ(f.lbFinalServerDir->text(), root + "/");
    clearAndType(f.edInitials, "fs");
    leave(f.edInitials);
    EXPECT_EQ(f.lbFinalServerDir->text(), root + "/fs/");
    // The folder did not exist and could be made, which is no reason for a message.
    EXPECT_TRUE(scripted.shown().isEmpty());
}

// Cleaning comes in two stages: capitals turn small as they are typed, while characters that are
// not allowed go when the field is left. "My Initials!" is thus "my initials!" at first and
// "myinitials" after.
TEST_F(MainFormControls, FieldCleanUps)
{
    TZUNMainForm& f = startQuietly();
    clearAndType(f.edInitials, "My Initials!");
    EXPECT_EQ(f.edInitials->text(), "my initials!") << "letters turn lower case as they are typed";
    leave(f.edInitials);
    EXPECT_EQ(f.edInitials->text(), "myinitials");
    // The folder carries the cleaned name, so it can only be made once the cleaning is done.
    EXPECT_TRUE(QFileInfo(programDir() + "myinitials").isDir()) << "staging folder made";

    // Digits stay, while the space, the hyphen and the exclamation mark go and capitals turn
    // small.
    clearAndType(f.WebPassword, "Top Secret-2!");
    leave(f.WebPassword);
    EXPECT_EQ(f.WebPassword->text(), "topsecret2");
    // An empty password is accepted as it is: nothing is filled in for it.
    clearAndType(f.WebPassword, "");
    leave(f.WebPassword);
    EXPECT_EQ(f.WebPassword->text(), "");

    // An empty file-server root switches the copy off without a word.
    f.UploadIntranet->setChecked(true);
    // The box has to be checked first, since the field is disabled without it and the switch-off
    // below would show nothing.
    f.edIntranetServerRoot->clear();
    leave(f.edIntranetServerRoot);
    EXPECT_FALSE(f.UploadIntranet->isChecked());
    EXPECT_TRUE(scripted.shown().isEmpty());

    // A root that can be made is made.
    f.UploadIntranet->setChecked(true);
    // Typed without a closing slash and with a parent that does not exist yet: leaving the field
    // adds the slash and makes both folders.
    clearAndType(f.edIntranetServerRoot, path("server/share"));
    leave(f.edIntranetServerRoot);
    EXPECT_EQ(f.edIntranetServerRoot->text(), path("server/share/"));
    EXPECT_TRUE(QFileInfo(path("server/share")).isDir());
    EXPECT_TRUE(f.UploadIntranet->isChecked());
    EXPECT_TRUE(scripted.shown().isEmpty());

    // One that cannot (a file stands where a folder must be) says so and switches the copy off.
    QFile blocker(path("server/file"));
    // The file goes into the "server" folder made in the step before, so this part cannot be moved
    // ahead of that one.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clearAndType(f.edIntranetServerRoot, path("server/file/sub"));
    leave(f.edIntranetServerRoot);
    EXPECT_EQ(scripted.messages(), QStringList { "Unable to create directory" });
    EXPECT_FALSE(f.UploadIntranet->isChecked());
    // The refused path stays in the field, slash added, so the user can correct it instead of
    // typing it again.
    EXPECT_EQ(f.edIntranetServerRoot->text(), path("server/file/sub/"));
}

// A folder picked in the dialog takes another way than a typed one: it gets its slash and renews
// the label, but nothing is created on disk.
TEST_F(MainFormControls, FolderChoiceFillsTheServerRoot)
{
    TZUNMainForm& f = startQuietly();
    f.UploadIntranet->setChecked(true);
    // Initials come first so that the label has something to put behind the chosen root.
    clearAndType(f.edInitials, "fs");
    leave(f.edInitials);
    scripted.queueFolder("/srv/share");
    f.BrowseIntranet->click();
    EXPECT_EQ(f.edIntranetServerRoot->text(), "/srv/share/");
    EXPECT_EQ(f.lbFinalServerDir->text(), "/srv/share/fs/");
    EXPECT_FALSE(QFileInfo::exists("/srv/share")) << "the chosen folder is neither made nor checked";

    f.BrowseIntranet->click(); // cancelled: no folder queued
    EXPECT_EQ(f.edIntranetServerRoot->text(), "/srv/share/");
    // The cancelled dialog was shown too, so it counts as the second entry.
    ASSERT_EQ(scripted.shown().size(), 2);
    EXPECT_EQ(scripted.shown()[0].kind, "folder");
}

TEST_F(MainFormControls, ToTimeIsNeverEarlierThanFromTime)
{
    TZUNMainForm& f = startQuietly();
    // Each row sets both times, then clicks or leaves one field. 9:30 to 8:00 must end as 9:30 to
    // 9:30 whichever of the two fields is used; equal times and a later end stay untouched. The
    // target is a function because it picks its field from the window it is given.
    const struct {
        QTime from, to;
        bool byClick;
        QWidget* (*target)(TZUNMainForm&);
        QTime expectedTo;
    } cases[] = {
        { QTime(9, 30), QTime(8, 0), true, [](TZUNMainForm& w) -> QWidget* { return w.ToTime; }, QTime(9, 30) },
        { QTime(9, 30), QTime(8, 0), false, [](TZUNMainForm& w) -> QWidget* { return w.ToTime; }, QTime(9, 30) },
        { QTime(9, 30), QTime(8, 0), false, [](TZUNMainForm& w) -> QWidget* { return w.FromTime; }, QTime(9, 30) },
        { QTime(12, 0), QTime(12, 0), true, [](TZUNMainForm& w) -> QWidget* { return w.FromTime; }, QTime(12, 0) },
        { QTime(9, 30), QTime(17, 0), true, [](TZUNMainForm& w) -> QWidget* { return w.ToTime; }, QTime(17, 0) },
    };
    for (const auto& c : cases) {
        f.FromTime->setTime(c.from);
        f.ToTime->setTime(c.to);
        // Setting the times from code must not correct them, or the rows would never reach the
        // state that the click or leave has to repair.
        EXPECT_EQ(f.ToTime->time(), c.to) << "nothing happens before a click or leave";
        // Both ways of reaching a field apply the rule, so the end time is put right by mouse as
        // well as by keyboard.
        if (c.byClick)
            click(c.target(f));
        else
            leave(c.target(f));
        EXPECT_EQ(f.ToTime->time(), c.expectedTo);
    }
}

// Port 2121 must be reachable: one to five digits, 1 to 65535; a stored
// two-digit value loads as it stands.
TEST_F(MainFormControls, ProxyPortTakesOneToFiveDigits)
{
    TZUNMainForm& f = startQuietly();
    // Without this the port is disabled and takes no typing.
    f.Upload->setChecked(true); // no proxy: the port is the server's
    // Each key is judged by the text it would make. In "65536" the last 6 would pass 65535 and is
    // refused, leaving "6553"; in "123456" the sixth digit is one too many; in "2a1" only the
    // letter is dropped.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        { "2121", "2121" },
        { "65535", "65535" },
        { "65536", "6553" },
        { "123456", "12345" },
        { "8", "8" },
        { "2a1", "21" },
        { "", "" },
    };
    for (const auto& c : cases) {
        clearAndType(f.ProxyPort, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.ProxyPort->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
    // Loading sets the text from code, and there the value is kept to the letter: "08" must not
    // turn into "8".
    for (const char* stored : { "08", "21", "99" }) {
        f.ProxyPort->setText(QString::fromUtf8(stored));
        EXPECT_EQ(f.ProxyPort->text(), QString::fromUtf8(stored));
    }
}

// The fourth visible tab holds the calendar's two choices: every occurrence
// shown and private entries published as they are at the start.
TEST_F(MainFormControls, CalendarTabHoldsItsTwoChoices)
{
    TZUNMainForm& f = startQuietly();
    auto* all = control<QCheckBox>(f, "ShowAllOccurrences");
    auto* privacy = control<QComboBox>(f, "PrivateEntries");
    // control() reports a missing widget but goes on, so the test stops here before either pointer
    // is used.
    ASSERT_TRUE(all && privacy);
    EXPECT_EQ(all->text(), "Show every occurrence");
    EXPECT_TRUE(all->isChecked());
    // Only the telling parts of the tip are compared, which leaves its other wording free to
    // change.
    EXPECT_TRUE(all->toolTip().contains("recurring entries on each of their dates")) << all->toolTip().toStdString();
    EXPECT_TRUE(all->toolTip().contains("entries of several days on every date they cover"))
        << all->toolTip().toStdString();
    EXPECT_FALSE(privacy->isEditable());
    EXPECT_EQ(privacy->count(), 3);
    EXPECT_EQ(privacy->itemText(0), "Publish as they are");
    EXPECT_EQ(privacy->itemText(1), "Show only as busy");
    EXPECT_EQ(privacy->itemText(2), "Leave out");
    EXPECT_EQ(privacy->currentIndex(), 0);
    EXPECT_FALSE(privacy->toolTip().isEmpty());
    EXPECT_EQ(all->window(), &f);
    EXPECT_TRUE(f.TabSheetCalendar->isAncestorOf(all));
    EXPECT_TRUE(f.TabSheetCalendar->isAncestorOf(privacy));
    // The caption is found by its text among the labels of the tab.
    QLabel* caption = nullptr;
    for (QLabel* label : f.TabSheetCalendar->findChildren<QLabel*>())
        if (label->text() == "Private entries:")
            caption = label;
    ASSERT_NE(caption, nullptr);
    // The buddy ties the caption to its list, so a shortcut in the caption would move the focus
    // there.
    EXPECT_EQ(caption->buddy(), privacy);
}

// "Secure connection" offers the four transports in the order of their stored
// numbers and starts at explicit TLS; "Connections" runs from 1 to 8 and
// starts at 2: what a profile never stored keeps.
TEST_F(MainFormControls, SecureConnectionAndConnectionsStartEncryptedWithTwo)
{
    TZUNMainForm& f = startQuietly();
    auto* security = control<QComboBox>(f, "cbSecureConnection");
    auto* connections = control<QSpinBox>(f, "seConnections");
    ASSERT_TRUE(security && connections);
    EXPECT_TRUE(f.TabSheetTCPIP->isAncestorOf(security));
    EXPECT_FALSE(security->isEditable());
    // Gathered into one list so that a single comparison covers the number of entries, their texts
    // and their order. The order matters because the position is the number stored in a profile.
    QStringList items;
    for (int i = 0; i < security->count(); ++i)
        items << security->itemText(i);
    EXPECT_EQ(
        items, (QStringList { "None (FTP)", "FTP over TLS (explicit)", "FTP over TLS (implicit)", "SFTP (SSH)" }));
    EXPECT_EQ(connections->minimum(), 1);
    EXPECT_EQ(connections->maximum(), 8);
    // This test has stored no profile of that name, so what is shown afterwards is what loading
    // gives when the values are missing.
    f.LoadProfile("zz");
    EXPECT_EQ(security->currentText(), "FTP over TLS (explicit)");
    EXPECT_EQ(connections->value(), 2);
}
