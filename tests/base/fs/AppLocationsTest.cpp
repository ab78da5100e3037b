// Where the writable files go in each mode, and the settings an older version
// kept in the program folder, taken over once.
#include "base/fs/AppLocations.h"
#include "settings/DataProtection.h"
#include "settings/SettingsFolderSetup.h"
#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryKey.h"
#include "settings/registry/RegistryLocations.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvironmentGuard {
public:
    // All five variables are saved before one is changed. The values given should name only these
    // five, as no others are restored. Apart from VELLORA_HKLM, a variable that is not given keeps
    // its current value.
    EnvironmentGuard(std::initializer_list<std::pair<const char*, QString>> values)
    {
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "VELLORA_HKLM" })
            m_saved.push_back({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        // Removed before the values are applied, so that a store named in the developer's
        // environment cannot decide the result, while a test can still name one itself.
        qunsetenv("VELLORA_HKLM");
        for (const auto& [name, value] : values)
            qputenv(name, QFile::encodeName(value));
    }
    // Changes a test makes to these variables after the guard was built are undone too. Nested
    // guards unwind from the inside out, each returning to what it found.
    ~EnvironmentGuard()
    {
        for (const auto& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    // A copy would restore the variables a second time, at the wrong moment.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    struct Saved {
        const char* name;
        // qgetenv gives an empty array both for an unset variable and for an empty one; this keeps
        // them apart when restoring.
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

// Gives 0 when the path cannot be examined, which matches none of the modes expected here. The
// mask keeps the set-id and sticky bits, so a comparison with 0700 also proves those are clear. A
// link is followed to its target.
unsigned modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Makes the parent folders and replaces what the file held. A short write counts as failure.
bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// The marker text keeps a missing file from passing for an empty one.
QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The smallest store these tests need. "ab" stands in both values, so one replacement of it
// changes the whole store visibly.
const QByteArray kOldHive = "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Brambleton\\Vellora]\r\n"
                            "\"Profiles\"=\"ab\"\r\n\"LastProfile\"=\"ab\"\r\n\r\n";

} // namespace

TEST(AppLocations, EachModeKeepsItsFilesInItsPlaces)
{
    QTemporaryDir dir;
    // The slash at the end matters: file names are joined to these folders with a plain plus.
    const QString portable = dir.filePath("build/");
    const QString installed = dir.filePath("usr/lib/vellora/");
    // An empty marker file is enough to make a folder portable; the installed one differs only in
    // not having it.
    ASSERT_TRUE(writeText(portable + ".portable", ""));
    QDir().mkpath(installed);
    EXPECT_EQ(installModeOf(portable), InstallMode::Portable);
    EXPECT_EQ(installModeOf(installed), InstallMode::Installed);

    const struct {
        const char* name;
        QString programDir;
        std::initializer_list<std::pair<const char*, QString>> environment;
        QString settings, hive, log, staging, relativeRoot;
    } cases[] = {
        { "portable: beside the executable, whatever XDG says", portable,
            { { "XDG_CONFIG_HOME", "/cfg" }, { "XDG_STATE_HOME", "/state" }, { "XDG_CACHE_HOME", "/cache" } },
            portable + "registry/", portable + "registry/HKLM.reg", portable + "Log.txt", portable, portable },
        { "installed: the user's XDG folders", installed,
            { { "HOME", "/home/jo" }, { "XDG_CONFIG_HOME", "/cfg" }, { "XDG_STATE_HOME", "/state" },
                { "XDG_CACHE_HOME", "/cache" } },
            "/cfg/vellora/", "/cfg/vellora/HKLM.reg", "/state/vellora/Log.txt", "/cache/vellora/staging/",
            "/home/jo/" },
        { "installed, XDG unset: the usual folders of the home", installed, { { "HOME", "/home/jo" } },
            "/home/jo/.config/vellora/", "/home/jo/.config/vellora/HKLM.reg", "/home/jo/.local/state/vellora/Log.txt",
            "/home/jo/.cache/vellora/staging/", "/home/jo/" },
        { "installed, relative XDG values: ignored", installed,
            { { "HOME", "/home/jo" }, { "XDG_CONFIG_HOME", "cfg" }, { "XDG_STATE_HOME", "state" },
                { "XDG_CACHE_HOME", "./cache" } },
            "/home/jo/.config/vellora/", "/home/jo/.config/vellora/HKLM.reg", "/home/jo/.local/state/vellora/Log.txt",
            "/home/jo/.cache/vellora/staging/", "/home/jo/" },
    };
    // Holds the real environment for the whole test. The guards in the loop are built after the
    // variables are unset and so would restore only the unset state.
    const EnvironmentGuard original({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A guard leaves alone what it is not given, so without this the case with XDG unset would
        // see the developer's own folders.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_STATE_HOME");
        qunsetenv("XDG_CACHE_HOME");
        const EnvironmentGuard env(c.environment);
        EXPECT_EQ(settingsFolder(c.programDir), c.settings);
        EXPECT_EQ(localMachineHivePath(c.programDir), c.hive);
        EXPECT_EQ(logFilePath(c.programDir), c.log);
        EXPECT_EQ(stagingRoot(c.programDir), c.staging);
        EXPECT_EQ(relativeServerRootBase(c.programDir), c.relativeRoot);
        // The key lies in the same folder as the hive, which in each of these cases is the
        // settings folder.
        EXPECT_EQ(DataProtection::keyFileBeside(localMachineHivePath(c.programDir)), c.settings + "machine.key");
    }
    // VELLORA_HKLM decides the hive's path in both modes, ahead of the portable folder and of
    // XDG_CONFIG_HOME.
    const EnvironmentGuard env({ { "XDG_CONFIG_HOME", "/cfg" }, { "VELLORA_HKLM", "/x/lm.reg" } });
    EXPECT_EQ(localMachineHivePath(portable), "/x/lm.reg");
    EXPECT_EQ(localMachineHivePath(installed), "/x/lm.reg");
}

// Installed, with the settings an older version kept in the program folder and
// none of the user's own yet: the key, then the profiles, are copied into the
// user's folder, for the owner only; from then on only the new place counts.
TEST(SettingsFolderSetup, TheOldStoreIsTakenOverOnce)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("opt/vellora/");
    const QString oldHive = program + "registry/HKLM.reg";
    ASSERT_TRUE(writeText(oldHive, kOldHive));
    // Sealing also makes machine.key, which nothing else here writes. The sealed bytes serve later
    // to show that the copied key is the same one.
    const QByteArray sealed = DataProtection(program + "registry/machine.key").seal("ftp secret");
    // The key is now 0644, so finding 0600 on the copy shows that the mode was set and not carried
    // over.
    ASSERT_TRUE(QFile::setPermissions(program + "registry/machine.key",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)); // as it was shared
    // The config folder does not exist yet, so the user has no store of their own and the old one
    // qualifies.
    const EnvironmentGuard env({ { "XDG_CONFIG_HOME", dir.filePath("config") } });
    const QString newHive = dir.filePath("config/vellora/HKLM.reg");

    // The returned text reports a takeover; it is empty when nothing was taken over, as in the
    // second call below.
    EXPECT_EQ(prepareSettingsFolder(program), "Settings taken over from " + oldHive + " into " + newHive);
    const std::optional<RegistryKey> root
        = RegistryKey::open(RegistryHive(localMachineRootName(), newHive), "Software\\Brambleton\\Vellora");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->value("LastProfile")->text, "ab");
    EXPECT_EQ(DataProtection(dir.filePath("config/vellora/machine.key")).unseal(sealed), QByteArray("ftp secret"));
    EXPECT_EQ(modeOf(dir.filePath("config/vellora")), 0700u);
    EXPECT_EQ(modeOf(newHive), 0600u);
    EXPECT_EQ(modeOf(dir.filePath("config/vellora/machine.key")), 0600u);
    EXPECT_EQ(readText(oldHive), kOldHive) << "the old store stays as it was";

    // Read once: a later start, even with the old store changed, keeps the user's own.
    const QByteArray before = readText(newHive);
    // Replaces both "ab" in a copy of the constant. Another takeover would bring "zz" into the new
    // hive and break the comparison below.
    ASSERT_TRUE(writeText(oldHive, QByteArray(kOldHive).replace("\"ab\"", "\"zz\"")));
    EXPECT_EQ(prepareSettingsFolder(program), QString());
    EXPECT_EQ(readText(newHive), before);
}

TEST(SettingsFolderSetup, NothingIsTakenOverWherePortableOrNamed)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("build/");
    ASSERT_TRUE(writeText(program + ".portable", ""));
    ASSERT_TRUE(writeText(program + "registry/HKLM.reg", kOldHive));
    // Mode 0705: others may list and enter the folder until prepareSettingsFolder closes it to
    // 0700.
    ASSERT_TRUE(QFile::setPermissions(program + "registry",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const EnvironmentGuard env({ { "XDG_CONFIG_HOME", dir.filePath("config") } });

    // Portable: the store beside the program is the store itself; its folder becomes the owner's.
    EXPECT_EQ(prepareSettingsFolder(program), QString());
    EXPECT_EQ(modeOf(program + "registry"), 0700u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("config/vellora/HKLM.reg")));

    // Installed, but VELLORA_HKLM names the store: nothing is made or copied.
    QFile::remove(program + ".portable");
    // With the marker gone the program counts as installed and the old store still lies beside it,
    // so only this variable holds the takeover back. The guard above restores it, although it is
    // set directly.
    qputenv("VELLORA_HKLM", QFile::encodeName(dir.filePath("named/HKLM.reg")));
    EXPECT_EQ(prepareSettingsFolder(program), QString());
    // Not even the named store's folder is made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("named")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("config/vellora")));
}
