/*
 * Runs the copying and deleting of files by mask against real temporary folders and compares the
 * files, the boxes shown, the log and the errors thrown. ScriptedDialogs stands in for the user: a
 * test queues the answers first, runs the operation, then reads back which boxes appeared.
 * Failures are provoked with obstacles such as a folder under a file's name or a dangling link.
 * The deletion failures need a user without rights, so that test starts this binary again as
 * another user and reads the child's report from a file.
 */
#include "publish/FileCopier.h"

#include "base/Error.h"
#include "base/Log.h"
#include "base/ScriptedDialogs.h"

#include "QtPrinters.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The box text between the destination and the error message. Boxes are compared as whole strings,
// so the mixture of CR LF and bare LF counts.
const QString kCopyBoxMiddle
    = QStringLiteral(".\r\n\r\nDestinationsfilen er muligvis i brug, eller der er ikke mere diskplads.\n\n");

// The mode is set by chmod after closing, because the umask would cut a mode given at creation and
// a read-only file must first be filled. An ASSERT here ends only this helper, not the calling
// test.
void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// If stat fails, the result stays all zero, and the comparisons with a real mode and date then
// fail.
struct stat statOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

void setModificationTime(const QString& path, time_t seconds, long nanoseconds)
{
    // UTIME_OMIT leaves the access time alone; only the second entry, the modification time, is
    // set.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { seconds, nanoseconds } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The names of a folder in the order the file system lists them.
QStringList listingOrder(const QString& folder)
{
    QStringList names;
    // QDirIterator does not sort, unlike QDir::entryList. The System filter brings in dangling
    // links as well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QStringList entriesOf(const QString& folder)
{
    // Folders, hidden files and dangling links are included, so anything left behind shows up; the
    // sorting makes the result independent of the file system.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Gives each test its own folder tree, log file and scripted boxes. src and dest end in a slash
// because masks and names are appended directly. Only src is created; dest is left for the copy to
// make.
class FileCopierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        src = dir.filePath(QStringLiteral("src")) + QLatin1Char('/');
        dest = dir.filePath(QStringLiteral("dest")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(src));
        // The log settings are globals shared by the whole test binary, so TearDown must put them
        // back or later tests would log into a deleted folder.
        LogFile = dir.filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
        setFallbackLogPathForTesting(dir.filePath(QStringLiteral("fallback.txt")));
    }
    void TearDown() override
    {
        LogFile.clear();
        LogEnabled = false;
        setFallbackLogPathForTesting(QString());
    }
    QString logText() const { return QString::fromLocal8Bit(readFile(LogFile)); }

    QTemporaryDir dir;
    QString src;
    QString dest;
    ScriptedDialogs boxes;
};

} // namespace

TEST_F(FileCopierTest, CopiesEveryFileButFoldersWithSourceDatesAndModes)
{
    // 716800 random bytes, so a lost, repeated or swapped block shows in the comparison.
    QByteArray large(700 * 1024, Qt::Uninitialized);
    for (char& c : large)
        c = char(QRandomGenerator::global()->bounded(256));
    struct Source {
        QString name;
        QByteArray bytes;
        mode_t mode;
    };
    const Source sources[] = {
        { QStringLiteral("page.htm"), "new page", 0640 },
        { QStringLiteral(".hidden"), "hidden", 0600 },
        { QStringLiteral("readonly.gif"), "GIF89a", 0444 },
        { QStringLiteral("large.bin"), large, 0755 },
    };
    for (const Source& s : sources) {
        writeFile(src + s.name, s.bytes, s.mode);
        // The nanoseconds use all nine digits: a copy that kept only microseconds would give
        // 123456000 and fail.
        setModificationTime(src + s.name, 975398400, 123456789); // 28 Nov 2000
    }
    // Neither the subfolder nor its file may turn up in a destination; the name lists below would
    // show them.
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("sub")));
    writeFile(src + QStringLiteral("sub/inner.htm"), "inner");

    // The destination, several levels deep, exists only in part and holds a
    // read-only file of the same name as a source.
    const QString target = dest + QStringLiteral("a/b/");
    ASSERT_TRUE(QDir().mkpath(target));
    // The copy has to replace this file although it is read-only, and the result must carry the
    // source's mode 0640, not 0444.
    writeFile(target + QStringLiteral("page.htm"), "old page, read-only", 0444);

    // The first copy has to create c/, the second goes into its parent, which already exists. That
    // is why the parent's list has the extra name c, sorted after .hidden.
    CopyFilesByMask(src + QStringLiteral("*.*"), target + QStringLiteral("c/"), QStringLiteral("Copying files..."));
    CopyFilesByMask(src + QStringLiteral("*.*"), target, QStringLiteral("Copying files..."));

    EXPECT_TRUE(boxes.shown().isEmpty());
    for (const QString& folder : { target + QStringLiteral("c/"), target }) {
        SCOPED_TRACE(folder.toStdString());
        QStringList names { QStringLiteral(".hidden"), QStringLiteral("large.bin"), QStringLiteral("page.htm"),
            QStringLiteral("readonly.gif") };
        if (folder == target)
            names.insert(1, QStringLiteral("c"));
        EXPECT_EQ(entriesOf(folder), names);
        for (const Source& s : sources) {
            const struct stat st = statOf(folder + s.name);
            EXPECT_EQ(readFile(folder + s.name), s.bytes) << s.name.toStdString();
            EXPECT_EQ(st.st_mode & 07777, s.mode) << s.name.toStdString();
            EXPECT_EQ(st.st_mtim.tv_sec, 975398400) << s.name.toStdString();
            EXPECT_EQ(st.st_mtim.tv_nsec, 123456789) << s.name.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(LogFile)); // nothing went wrong, nothing logged
}

TEST_F(FileCopierTest, MasksMatchStarAndQuestionMark)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "*.*" also takes names without a dot, while "*.gif" does need its dot. Case is ignored, and
    // brackets and plus signs stand for themselves, as they would not in a regular expression or a
    // shell pattern.
    const Case cases[] = {
        { "*.*", "README", true },
        { "*.*", ".hidden", true },
        { "*.*", "a.b.c", true },
        { "*.gif", "today.gif", true },
        { "*.gif", "TODAY.GIF", true },
        { "*.gif", "today.gifx", false },
        { "*.gif", "gif", false },
        { "?.htm", "a.htm", true },
        { "?.htm", "ab.htm", false },
        { "a[1].htm", "a[1].htm", true },
        { "a[1].htm", "a1.htm", false },
        { "x+y.*", "x+y.txt", true },
        { "*", "anything", true },
        { "*_today.htm", "pw_today.htm", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileCopier::matchesPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.pattern << " / " << c.name;

    // The folder keeps its final slash, so folder and pattern joined give the mask again. A mask
    // without a slash has an empty folder.
    EXPECT_EQ(FileCopier::maskFolder(QStringLiteral("/p/q/*.gif")), QStringLiteral("/p/q/"));
    EXPECT_EQ(FileCopier::maskPattern(QStringLiteral("/p/q/*.gif")), QStringLiteral("*.gif"));
    EXPECT_EQ(FileCopier::maskFolder(QStringLiteral("*.gif")), QString());
}

// Every copy fails (a file stands where the destination folder must be), so
// the boxes show which files were taken, and in which order.
TEST_F(FileCopierTest, TakesMatchingFilesInListingOrder)
{
    // Five of the six names match, m.GIF and the hidden .x.gif among them; b.htm does not.
    for (const char* name : { "z.gif", "a.gif", "m.GIF", "b.htm", "k.gif", ".x.gif" })
        writeFile(src + QString::fromUtf8(name), name);
    // A folder whose name fits the mask; it must not cause a sixth box.
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("folder.gif")));
    writeFile(dir.filePath(QStringLiteral("blocked")), "a file, not a folder");
    const QString target = dir.filePath(QStringLiteral("blocked")) + QStringLiteral("/pages/");
    // One answer for each matching file, since Ignore goes on to the next and each one fails.
    for (int i = 0; i < 5; ++i)
        boxes.queueAnswer(DialogAnswer::Ignore);

    CopyFilesByMask(src + QStringLiteral("*.gif"), target, QStringLiteral("Copying files..."));

    QStringList expected;
    // The expected order is read from the file system at run time, because the order in which the
    // files were created says nothing about it.
    for (const QString& name : listingOrder(src))
        if (name.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive))
            expected.append(QStringLiteral("Kan ikke kopiere filen ") + src + name + QStringLiteral(" til ") + target
                + kCopyBoxMiddle + QStringLiteral("Cannot create file ") + target + name);
    // Makes sure that all five matching files were listed, so the comparison below cannot pass on
    // a shorter list.
    EXPECT_EQ(expected.size(), 5);
    EXPECT_EQ(boxes.messages(), expected);
    for (const ScriptedDialogs::Shown& s : boxes.shown())
        EXPECT_EQ(s.kind, QStringLiteral("cancel-retry-ignore"));
}

TEST_F(FileCopierTest, CancelOnTheThirdOfFiveFiles)
{
    for (const char* name : { "1.htm", "2.htm", "3.htm", "4.htm", "5.htm" })
        writeFile(src + QString::fromUtf8(name), name);
    // The source folder does not change after this, so the copy meets the files in the same order
    // and order[2] is the one that fails.
    const QStringList order = listingOrder(src);
    ASSERT_EQ(order.size(), 5);
    // A folder of the third file's name in the destination cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(dest + order[2]));
    boxes.queueAnswer(DialogAnswer::Cancel);

    const QString failed = src + order[2];
    // This text is expected twice: in a plain message box after Cancel and in the error that
    // reaches the caller.
    const QString second = QStringLiteral("Der skete en fejl under kopiering af filen \"") + failed
        + QStringLiteral("\" til \"") + dest + QStringLiteral("\"");
    try {
        CopyFilesByMask(src + QStringLiteral("*.*"), dest, QStringLiteral("Copying files..."));
        FAIL() << "Cancel did not reach the caller";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), second);
    }

    // The question comes first, then the message; only the question takes an answer, so one queued
    // answer is enough.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, QStringLiteral("cancel-retry-ignore"));
    EXPECT_EQ(boxes.shown()[0].text,
        QStringLiteral("Kan ikke kopiere filen ") + failed + QStringLiteral(" til ") + dest + kCopyBoxMiddle
            + QStringLiteral("Cannot create file ") + dest + order[2]);
    EXPECT_EQ(boxes.shown()[1].kind, QStringLiteral("message"));
    EXPECT_EQ(boxes.shown()[1].text, second);
    // Cancel does not undo the two copies already made, and the two files after the failed one are
    // not started.
    EXPECT_EQ(readFile(dest + order[0]), order[0].toUtf8());
    EXPECT_EQ(readFile(dest + order[1]), order[1].toUtf8());
    EXPECT_FALSE(QFile::exists(dest + order[3]));
    EXPECT_FALSE(QFile::exists(dest + order[4]));
    EXPECT_TRUE(QFileInfo(dest + order[2]).isDir());
    EXPECT_TRUE(
        logText().endsWith(QStringLiteral(" Error: DoCopyFiles: Error copying ") + failed + QStringLiteral(" to ")
            + dest + QStringLiteral(" Cannot create file ") + dest + order[2] + QStringLiteral("\r\n")))
        << logText().toStdString();
    // Nothing half-written is left beside the copies.
    QStringList left { order[0], order[1], order[2] };
    // The third name is the blocking folder itself. A temporary file left by the failed copy would
    // be a fourth entry.
    left.sort();
    EXPECT_EQ(entriesOf(dest), left);
}

TEST_F(FileCopierTest, RetryAndIgnoreInTheCopyBox)
{
    struct Case {
        const char* name;
        DialogAnswer answer;
        bool blockedCopied;
        int boxes;
    };
    // Retry after the obstacle went away copies the file; Retry with the obstacle
    // still there asks again; Ignore goes on with the next file.
    const Case cases[] = {
        { "retry-fixed", DialogAnswer::Retry, true, 1 },
        { "retry-twice", DialogAnswer::Retry, false, 2 },
        { "ignore", DialogAnswer::Ignore, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a destination of its own, so an obstacle or copy from one row cannot affect
        // the next.
        const QString target = dir.filePath(QString::fromUtf8(c.name)) + QLatin1Char('/');
        writeFile(src + QStringLiteral("blocked.htm"), "page");
        writeFile(src + QStringLiteral("other.htm"), "other");
        ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("blocked.htm")));
        boxes.clear();
        boxes.queueAnswer(c.answer);
        // With the obstacle still there, Retry brings the box back, and the second answer, Ignore,
        // ends the loop.
        if (c.boxes == 2)
            boxes.queueAnswer(DialogAnswer::Ignore);
        const bool fix = c.blockedCopied;
        // Runs while the box is open, before its answer takes effect, so in the first row the
        // folder is gone when Retry tries the copy again.
        boxes.setWhileShown([&, fix](const ScriptedDialogs::Shown&) {
            if (fix)
                QDir(target + QStringLiteral("blocked.htm")).removeRecursively();
        });

        // Ignore must return normally, unlike Cancel, which throws.
        EXPECT_NO_THROW(CopyFilesByMask(src + QStringLiteral("*.*"), target, QStringLiteral("Copying files...")));

        EXPECT_EQ(boxes.shown().size(), c.boxes);
        EXPECT_EQ(readFile(target + QStringLiteral("other.htm")), QByteArray("other"));
        EXPECT_EQ(QFileInfo(target + QStringLiteral("blocked.htm")).isFile(), c.blockedCopied);
        // The callback refers to target, which ends with this pass of the loop, so it is removed
        // here.
        boxes.setWhileShown(nullptr);
    }
}

TEST_F(FileCopierTest, SourceThatCannotBeOpened)
{
    // A link to nothing is still listed as a file but cannot be opened, which holds for root too,
    // whereas a file without read permission would open for root.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(src + QStringLiteral("gone.htm")).constData()), 0);
    boxes.queueAnswer(DialogAnswer::Ignore);

    CopyFilesByMask(src + QStringLiteral("*.htm"), dest, QStringLiteral("Copying files..."));

    // The last part says "Cannot open file" and names the source; a failure at the destination
    // says "Cannot create file" and names the target.
    EXPECT_EQ(boxes.messages(),
        QStringList { QStringLiteral("Kan ikke kopiere filen ") + src + QStringLiteral("gone.htm til ") + dest
            + kCopyBoxMiddle + QStringLiteral("Cannot open file ") + src + QStringLiteral("gone.htm") });
    // The destination is created even though its only file could not be copied.
    EXPECT_TRUE(QFileInfo(dest).isDir());
    EXPECT_EQ(entriesOf(dest), QStringList());
}

TEST_F(FileCopierTest, MissingFoldersAndEmptyMasksDoNothing)
{
    const QString missing = dir.filePath(QStringLiteral("missing/"));
    // A source folder that does not exist counts as one without matches: no box and no error, for
    // copying and deleting alike.
    CopyFilesByMask(missing + QStringLiteral("*.*"), dest, QStringLiteral("Copying files..."));
    DeleteFilesByMask(missing + QStringLiteral("*.*"));
    writeFile(src + QStringLiteral("page.htm"), "page");
    CopyFilesByMask(src + QStringLiteral("*.gif"), dest, QStringLiteral("Copying files..."));
    DeleteFilesByMask(src + QStringLiteral("*.gif"));

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(QFileInfo(dest).isDir()); // a copy still creates its destination
    EXPECT_EQ(entriesOf(dest), QStringList());
    EXPECT_EQ(entriesOf(src), QStringList { QStringLiteral("page.htm") });
}

TEST_F(FileCopierTest, DeleteEmptiesTheFilesButNotTheSubfolders)
{
    writeFile(src + QStringLiteral("page.htm"), "page");
    // Deleting needs write permission on the folder, not on the file, so the read-only files go
    // without a box.
    writeFile(src + QStringLiteral(".hidden"), "hidden", 0400);
    writeFile(src + QStringLiteral("readonly.gif"), "gif", 0444);
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("sub")));
    writeFile(src + QStringLiteral("sub/inner.htm"), "inner");
    // A link to a folder is treated as a folder: the link stays, and the file behind it is not
    // touched.
    ASSERT_EQ(::symlink("sub", QFile::encodeName(src + QStringLiteral("linked")).constData()), 0);

    DeleteFilesByMask(src + QStringLiteral("*.*"));

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(entriesOf(src), (QStringList { QStringLiteral("linked"), QStringLiteral("sub") }));
    EXPECT_EQ(readFile(src + QStringLiteral("sub/inner.htm")), QByteArray("inner"));
}

// A file that cannot be deleted: the deletion runs as an unprivileged user in
// a folder that user may not change. The child is this test binary again.
namespace {

// The parent hands the child its mask, its answers separated by commas, and the path of its report
// through these environment variables.
const char* const kChildMask = "VELLORA_COPIER_CHILD_MASK";
const char* const kChildAnswers = "VELLORA_COPIER_CHILD_ANSWERS";
const char* const kChildOut = "VELLORA_COPIER_CHILD_OUT";

} // namespace

// The child's half of the test below. In an ordinary run the mask is not set and it skips itself.
// As the child it queues the answers, deletes by the mask and writes one line for each box shown.
TEST(FileCopierChild, DeleteAsGiven)
{
    const QString mask = qEnvironmentVariable(kChildMask);
    if (mask.isEmpty())
        GTEST_SKIP() << "runs only as the child of FileCopierAsOtherUser";
    ScriptedDialogs boxes;
    // Any word other than retry and ignore counts as Abort.
    for (const QString& a : qEnvironmentVariable(kChildAnswers).split(QLatin1Char(','), Qt::SkipEmptyParts))
        boxes.queueAnswer(a == QStringLiteral("retry") ? DialogAnswer::Retry
                : a == QStringLiteral("ignore")        ? DialogAnswer::Ignore
                                                       : DialogAnswer::Abort);
    const QString folder = FileCopier::maskFolder(mask);
    // On the first box the folder is made writable again, so a Retry succeeds.
    boxes.setWhileShown([&](const ScriptedDialogs::Shown&) {
        // The chmod works without root because the parent has made the child's user the owner of
        // the folder.
        if (qEnvironmentVariable(kChildAnswers).startsWith(QStringLiteral("retry")))
            ::chmod(QFile::encodeName(folder).constData(), 0755);
    });
    DeleteFilesByMask(mask);
    QFile out(qEnvironmentVariable(kChildOut));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Line feeds in a box text are written as a backslash and an n, so each box stays on one line
    // and the parent can split the report at line ends.
    for (const ScriptedDialogs::Shown& s : boxes.shown())
        out.write((s.kind + QLatin1Char('|') + s.text).toUtf8().replace('\n', "\\n") + '\n');
    // This last line proves that the deletion came back to its caller, even after Abort.
    out.write("returned\n");
}

TEST(FileCopierAsOtherUser, DeleteBoxAnswers)
{
    // Giving files away and changing the user take root, and root itself could delete from the
    // locked folder regardless of its mode, so the deletion cannot fail in this process.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the files to another user";
    struct Case {
        const char* answers;
        int boxes;
        int filesLeft;
    };
    // Retry (the folder fixed meanwhile) deletes that file and the rest; Ignore
    // asks for every file and leaves them; Abort asks once and ends quietly.
    const Case cases[] = {
        { "retry", 1, 0 },
        { "ignore,ignore,ignore", 3, 3 },
        { "abort", 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // QTemporaryDir gives access to its owner alone; without this the other user could not
        // reach the folders inside.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString locked = dir.filePath(QStringLiteral("locked")) + QLatin1Char('/');
        const QString out = dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(QDir().mkpath(out));
        for (const char* name : { "a.htm", "b.htm", "c.htm" })
            writeFile(locked + QString::fromUtf8(name), name);
        // The child must own the locked folder to unlock it, and the out folder to write its
        // report there.
        for (const QString& path : { locked, out, locked + QStringLiteral("a.htm"), locked + QStringLiteral("b.htm"),
                 locked + QStringLiteral("c.htm") })
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        // Locked only after the files are in place. Without write permission on the folder none of
        // them can be deleted, although the child owns them.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        // Taken before the child runs, because a successful Retry leaves nothing to list.
        const QStringList order = listingOrder(locked);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildMask), locked + QStringLiteral("*.*"));
        env.insert(QString::fromLatin1(kChildAnswers), QString::fromLatin1(c.answers));
        env.insert(QString::fromLatin1(kChildOut), out + QStringLiteral("shown.txt"));
        // The other user cannot count on writing to the inherited home and runtime folders, so
        // both point to the folder it owns.
        env.insert(QStringLiteral("HOME"), out);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), out);
        // The offscreen platform lets the child run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // setpriv switches user and group, drops the extra groups and then runs this same binary
        // with the filter set to the child's test.
        child.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QCoreApplication::applicationFilePath(),
                QStringLiteral("--gtest_filter=FileCopierChild.DeleteAsGiven") });
        ASSERT_TRUE(child.waitForFinished(60000));
        // A failed ASSERT or EXPECT in the child gives a non-zero exit code, and its output is
        // then shown here.
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

        QStringList expected;
        // The boxes follow the listing order: three Ignores name all three files, while Retry and
        // Abort show a box for the first one only.
        for (int i = 0; i < c.boxes; ++i)
            expected.append(QStringLiteral("abort-retry-ignore|Kan ikke slette filen ") + locked + order[i]
                + QStringLiteral("\\n\\nFilen er muligvis låst"));
        expected.append(QStringLiteral("returned"));
        EXPECT_EQ(
            QString::fromUtf8(readFile(out + QStringLiteral("shown.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            expected);
        // Counts what is really left on disk, since the report tells only which boxes were shown.
        EXPECT_EQ(listingOrder(locked).size(), c.filesLeft);
    }
}
