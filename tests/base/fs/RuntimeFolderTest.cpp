#include "base/fs/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString own(const QString& root)
{
    return root + "/" + QString::number(::geteuid());
}

QString fallbackIn(const QString& temp)
{
    return temp + "/runtime-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

mode_t modeOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

} // namespace

// The session's folder when it is the user's alone, else the one Qt would take
// in the temporary folder, made owner-only; never one that another could reach.
TEST(RuntimeFolder, TheSessionsFolderElseAnOwnerOnlyOneInTheTemporaryFolder)
{
    QTemporaryDir dir;
    const QString session = dir.filePath("run-user");
    const QString temp = dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));

    // No session folder: the fallback is made, owner-only.
    EXPECT_EQ(chooseRuntimeFolder(session, temp), fallbackIn(temp));
    EXPECT_EQ(modeOf(fallbackIn(temp)), 0700u);
    // Made already, but opened up: closed again.
    ASSERT_EQ(::chmod(QFile::encodeName(fallbackIn(temp)).constData(), 0755), 0);
    EXPECT_EQ(chooseRuntimeFolder(session, temp), fallbackIn(temp));
    EXPECT_EQ(modeOf(fallbackIn(temp)), 0700u);

    // The session's own folder comes first.
    ASSERT_TRUE(QDir().mkpath(own(session)));
    ASSERT_EQ(::chmod(QFile::encodeName(own(session)).constData(), 0700), 0);
    EXPECT_EQ(chooseRuntimeFolder(session, temp), own(session));
    // A link in its place is not the user's folder.
    ASSERT_TRUE(QDir(own(session)).removeRecursively());
    ASSERT_TRUE(QFile::link(temp, own(session)));
    EXPECT_EQ(chooseRuntimeFolder(session, temp), fallbackIn(temp));
}

TEST(RuntimeFolder, NoneWhereTheFallbackIsTakenByAFileOrALink)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    QFile file(fallbackIn(temp));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(chooseRuntimeFolder(dir.filePath("none"), temp), "");
    ASSERT_TRUE(QFile::remove(fallbackIn(temp)));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), fallbackIn(temp)));
    EXPECT_EQ(chooseRuntimeFolder(dir.filePath("none"), temp), "");
}
