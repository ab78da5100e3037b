/*
 * Checks the launcher files that CreateShellShortcut writes to the desktop folder and to the
 * applications folder of a TempHome. The tests compare complete file contents and complete
 * listings, so an extra file or a stale line fails them. They also cover how the desktop folder is
 * found, and that trouble at one location neither throws nor stops the other.
 */
#include "desktop/ShellShortcut.h"

#include "settings/TempHome.h"

#include "QtPrinters.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Both paths are relative to the root of the TempHome, as filesBelow reports them, and need that
// root in front when a file is opened.
const QString kDesktopLink = "home/Desktop/Vellora for Outlook.desktop";
const QString kMenuLink = "data/applications/Brambleton/Vellora for Outlook.desktop";

// The one call of a start with "/ShortCut".
void createTheShortcuts(const QString& executable)
{
    // The empty last argument is the working folder. The launcher then gets the folder of the
    // executable as its Path line.
    CreateShellShortcut("Vellora for Outlook", executable, "", true, true, false, "Brambleton", "");
}

bool hasXdgUserDir()
{
    return !QStandardPaths::findExecutable("xdg-user-dir").isEmpty();
}

} // namespace

TEST(ShellShortcut, TwoShortCutStartsOverwriteTheTwoLaunchers)
{
    TempHome home;
    // The desktop folder has to exist beforehand, since a missing one gets no launcher and is not
    // created.
    ASSERT_TRUE(QDir().mkpath(home.home() + "/Desktop"));

    createTheShortcuts("/opt/Vellora for Outlook/vellora");
    const QByteArray first = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Vellora for Outlook\n"
                             "Exec=\"/opt/Vellora for Outlook/vellora\"\n"
                             "Path=/opt/Vellora for Outlook\n"
                             "Terminal=false\n";
    EXPECT_EQ(fileBytes(home.root() + '/' + kDesktopLink), first);
    EXPECT_EQ(fileBytes(home.root() + '/' + kMenuLink), first);

    // The name is the same and the executable differs, so both files must be replaced instead of
    // joined by a second pair.
    createTheShortcuts("/usr/local/vellora/vellora");
    const QByteArray second = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Vellora for Outlook\n"
                              "Exec=\"/usr/local/vellora/vellora\"\n"
                              "Path=/usr/local/vellora\n"
                              "Terminal=false\n";
    EXPECT_EQ(fileBytes(home.root() + '/' + kDesktopLink), second);
    EXPECT_EQ(fileBytes(home.root() + '/' + kMenuLink), second);

    // The menu launcher is listed first, as "data" sorts before "home".
    EXPECT_EQ(filesBelow(home.root()), (QStringList { kMenuLink, kDesktopLink })) << "nothing else, no temporary files";
    for (const QString& link : { kDesktopLink, kMenuLink })
        EXPECT_TRUE(QFileInfo(home.root() + '/' + link).isExecutable()) << link.toStdString();
}

TEST(ShellShortcut, ArgumentsWorkingFolderAndNoStartMenu)
{
    TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.home() + "/Desktop"));
    // The false keeps the launcher off the desktop although that folder exists, and the empty menu
    // folder puts the file directly below "applications". The arguments keep their own quotes, but
    // '%' is doubled because a single one starts a field code in an Exec line.
    CreateShellShortcut("Tool", "/opt/x/tool", "/Minimize \"two words\" 50%", false, true, true, "", "/srv/work dir");
    EXPECT_EQ(filesBelow(home.root()), QStringList { "data/applications/Tool.desktop" });
    EXPECT_EQ(fileBytes(home.dataHome() + "/applications/Tool.desktop"),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Tool\n"
        "Exec=\"/opt/x/tool\" /Minimize \"two words\" 50%%\n"
        "Path=/srv/work dir\n"
        "Terminal=false\n");
}

TEST(ShellShortcut, DesktopFolderAsTheUserDirectoriesName)
{
    const struct {
        const char* userDirs; // user-dirs.dirs, or none
        bool needsXdgUserDir;
        QStringList folders; // below HOME
        // A user-dirs.dirs that names a missing folder, or the home folder itself, yields no
        // desktop launcher. There is no falling back to "Desktop", even though it exists in those
        // cases.
        QStringList expected; // launchers below the temporary root
    } cases[] = {
        { nullptr, false, {}, { kMenuLink } },
        { nullptr, false, { "Desktop" }, { kMenuLink, kDesktopLink } },
        { "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", true, { "Desktop", "Schreibtisch" },
            { kMenuLink, "home/Schreibtisch/Vellora for Outlook.desktop" } },
        { "XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", true, { "Desktop" }, { kMenuLink } },
        { "XDG_DESKTOP_DIR=\"$HOME/\"\n", true, { "Desktop" }, { kMenuLink } },
    };
    for (const auto& c : cases) {
        // Cases with a user-dirs.dirs need the xdg-user-dir program to read it. The cases without
        // that file run everywhere.
        if (c.needsXdgUserDir && !hasXdgUserDir()) {
            std::cout << "xdg-user-dir is missing; skipped: " << c.userDirs;
            continue;
        }
        // A new home for each case keeps launchers of the previous one out of the listing.
        TempHome home;
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(home.home() + '/' + folder));
        if (c.userDirs) {
            ASSERT_TRUE(QDir().mkpath(home.configHome()));
            ASSERT_TRUE(writeBytes(home.configHome() + "/user-dirs.dirs", c.userDirs));
        }
        createTheShortcuts("/opt/vellora/vellora");
        // The filter drops the user-dirs.dirs that the case itself may have written.
        QStringList made = filesBelow(home.root()).filter(".desktop");
        EXPECT_EQ(made, c.expected) << (c.userDirs ? c.userDirs : "no user-dirs.dirs");
    }
}

TEST(ShellShortcut, ALocationThatCannotBeWrittenLeavesTheOther)
{
    {
        TempHome home;
        ASSERT_TRUE(QDir().mkpath(home.home() + "/Desktop"));
        ASSERT_TRUE(QDir().mkpath(home.dataHome()));
        // With a file in place of the "applications" folder the menu launcher cannot be made, and
        // the desktop one must still appear.
        ASSERT_TRUE(writeBytes(home.dataHome() + "/applications", "a file where the folder must be"));
        EXPECT_NO_THROW(createTheShortcuts("/opt/vellora/vellora"));
        EXPECT_EQ(filesBelow(home.root()).filter(".desktop"), QStringList { kDesktopLink });
    }
    {
        TempHome home;
        // The launcher's own path becomes a folder with something in it, which a file cannot
        // replace. The folder has to stay and the menu launcher must still be written.
        ASSERT_TRUE(QDir().mkpath(home.root() + '/' + kDesktopLink + "/a folder in the way"));
        EXPECT_NO_THROW(createTheShortcuts("/opt/vellora/vellora"));
        EXPECT_TRUE(QFileInfo(home.root() + '/' + kDesktopLink).isDir());
        EXPECT_TRUE(QFileInfo(home.root() + '/' + kMenuLink).isFile());
    }
}
