// vellora-publish installed: a copy of the executable in a program folder
// without the portable marker, which the user may not write, run as an
// unprivileged user. What it writes goes to that user's XDG folders; each of
// them that cannot be made is said with its path and the system's reason, and
// ends with a status of its own, never as a staging folder "in use".
#include "PublishFixture.h"
#include "QtPrinters.h"

#include <QDirIterator>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kNotWritable = 12;

class InstalledPublish : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to run the program as another user";
        const QString built = QStringLiteral(VELLORA_BUILD_DIR "/vellora-publish");
        ASSERT_TRUE(QFile::copy(built, programDir() + "vellora-publish")) << built.toStdString();
        // Root's folders, open for reading: the program folder is read-only for the user.
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        for (const QString& folder : { dir.path(), path("program"), path("outlook") })
            ASSERT_TRUE(QFile::setPermissions(folder, open));
        QDir().mkpath(path("rootonly"));
        QDir().mkpath(path("home"));
        ASSERT_EQ(::chown(QFile::encodeName(path("home")).constData(), kNobody, kNobody), 0);
        programBefore = listing(programDir());
    }

    // Runs it as the user; the exit status, and its standard error in `said`.
    int run(const QStringList& arguments, const std::vector<std::pair<QString, QString>>& xdg = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                 "XDG_RUNTIME_DIR", "VELLORA_HKLM", "VELLORA_HKCU", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(name);
        env.insert("HOME", path("home"));
        env.insert("VELLORA_OUTLOOK_DATA", path("outlook"));
        for (const auto& [name, value] : xdg)
            env.insert(name, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("setpriv",
            QStringList { "--reuid=65534", "--regid=65534", "--clear-groups", programDir() + "vellora-publish" }
                + arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        said = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

    static QStringList listing(const QString& folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next();
        names.sort();
        return names;
    }

    QString said;
    QStringList programBefore;
};

} // namespace

TEST_F(InstalledPublish, WritesIntoTheUsersFolders)
{
    const int status = run({ "--initials", "ab" });
    if (status == 126 || status == 127)
        GTEST_SKIP() << "cannot run the program as an unprivileged user here";
    EXPECT_EQ(status, 0) << said.toStdString();
    const QString staging = path("home/.cache/vellora/staging/ab/");
    EXPECT_TRUE(said.contains("vellora-publish: pages in " + staging)) << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(staging + "_today.htm"));
    EXPECT_TRUE(QFileInfo::exists(staging + "today.gif")) << "the images are copied from the program folder";
    EXPECT_TRUE(QFileInfo::exists(path("home/.local/state/vellora/Log.txt")));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path("home/.config/vellora")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(listing(programDir()), programBefore) << "nothing is written into the program folder";
}

// The staging folder, its lock, the settings and the log, each where the user
// may not write: the path, the system's reason, status 12.
TEST_F(InstalledPublish, WhatCannotBeWrittenIsNamedWithTheReason)
{
    // A staging root the user may enter but not write: the folders exist, the lock cannot be made.
    const QString lockCache = path("lockcache");
    QDir().mkpath(lockCache + "/vellora/staging/ab");
    ASSERT_EQ(::chown(QFile::encodeName(lockCache + "/vellora/staging/ab").constData(), kNobody, kNobody), 0);
    const QString rootOnly = path("rootonly");
    const struct {
        const char* name;
        QStringList arguments;
        std::vector<std::pair<QString, QString>> xdg;
        QString line; // one line of what it says
        bool pagesWritten;
    } cases[] = {
        { "the staging folder", { "--initials", "ab" }, { { "XDG_CACHE_HOME", rootOnly } },
            "Cannot create folder " + rootOnly + "/vellora: Permission denied", false },
        { "its lock", { "--initials", "ab" }, { { "XDG_CACHE_HOME", lockCache } },
            "Cannot create the staging lock " + lockCache + "/vellora/staging/ab.lock: Permission denied", false },
        { "the settings, saved by the pass", {}, { { "XDG_CONFIG_HOME", rootOnly } },
            "Failed to create key Software\\Brambleton\\Vellora\\\\x0dCannot create folder " + rootOnly
                + "/vellora: Permission denied",
            false },
        { "the log: the pass runs, and says so", { "--initials", "ab" }, { { "XDG_STATE_HOME", rootOnly } },
            "vellora-publish: Cannot write the log " + rootOnly + "/vellora/Log.txt: Cannot create folder " + rootOnly
                + "/vellora: Permission denied",
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = run(c.arguments, c.xdg);
        if (status == 126 || status == 127)
            GTEST_SKIP() << "cannot run the program as an unprivileged user here";
        EXPECT_EQ(status, kNotWritable) << said.toStdString();
        EXPECT_TRUE(said.contains(c.line)) << said.toStdString();
        EXPECT_FALSE(said.contains("in use")) << said.toStdString();
        EXPECT_EQ(said.contains("vellora-publish: pages in "), c.pagesWritten) << said.toStdString();
    }
    EXPECT_EQ(listing(rootOnly), QStringList());
    EXPECT_EQ(listing(programDir()), programBefore);
}
