#include "publish/StagingLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class StagingLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString staging() const { return dir.filePath(QStringLiteral("ab/")); }
    QString lockFile() const { return dir.filePath(QStringLiteral("ab.lock")); }

    QTemporaryDir dir;
};

} // namespace

// Whatever a pass that was killed left in its lock file, no process holds the
// lock on it any more: the next pass takes it over at once, writes its own
// process there, and removes the file when it is done.
TEST_F(StagingLockTest, ALockFileNobodyHoldsIsTakenOverHoweverItLooks)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "half written", QByteArray("12") },
        { "garbage", QByteArray("\x00\xFF\xFE garbage\n", 12) },
        // A process that is alive, but holds no lock on the file.
        { "naming a living process",
            QByteArray::number(QCoreApplication::applicationPid()) + "\nvellora-publish\nsomehost\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(lockFile(), c.bytes);
        {
            StagingLock lock(staging());
            ASSERT_TRUE(lock.acquire(0)) << lock.refusalText().toStdString();
            EXPECT_TRUE(readAll(lockFile()).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            StagingLock second(staging());
            EXPECT_FALSE(second.acquire(0));
            EXPECT_EQ(second.refusalText(),
                QStringLiteral("Another publish pass is using ") + staging() + QStringLiteral(" (process ")
                    + QString::number(QCoreApplication::applicationPid()) + QLatin1Char(')'));
        }
        EXPECT_FALSE(QFile::exists(lockFile()));
    }
}

// A holder in another process keeps others out however long they wait;
// killed, it lets go at once, its empty lock file still there.
TEST_F(StagingLockTest, AKilledHolderLetsGo)
{
    // The shell becomes sleep(1), which holds the advisory lock and writes nothing.
    QProcess holder;
    holder.start(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("exec 9>\"$0\" && flock 9 && echo held && exec sleep 60"), lockFile() });
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAll(), QByteArray("held\n"));

    StagingLock lock(staging());
    EXPECT_FALSE(lock.acquire(200));
    EXPECT_EQ(lock.refusalText(), QStringLiteral("Another publish pass is using ") + staging());

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_EQ(readAll(lockFile()), QByteArray());
    EXPECT_TRUE(lock.acquire(0)) << lock.refusalText().toStdString();
}
