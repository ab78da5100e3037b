// The source cache against what another local account could have put in its
// place, and under any umask.
#include "sources/SourceCache.h"
#include "base/Error.h"

#include "QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An account other than the one running the tests. Giving a file to it takes root on Linux, so the
// rows that do so need the tests to run as root.
constexpr uid_t kNobody = 65534;
// The part names the file: "calendar" is kept as calendar.cache in the cache folder.
const QString kPart = QStringLiteral("calendar");
const QByteArray kIdentity = "id";

// The bytes live until the end of the full expression, so constData() may be passed straight into
// a system call but must not be kept in a pointer.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Uses lstat, so a link gives its own mode and not that of what it points at. The mask keeps the
// permission bits with setuid, setgid and sticky: a folder's 040700 becomes 0700. Something
// missing gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Also true for a link that points at nothing, which QFileInfo::exists reports as absent.
bool isLink(const QString& path)
{
    struct stat st { };
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Returns nothing because ASSERT_TRUE needs a void function. The mode of a new file follows the
// umask, so tests that depend on it set it afterwards.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the cache file of a good download holds.
const QByteArray kGoodFile = "vellora-source-cache 1\nidentity id\netag %22x%22\n\nBEGIN:VCALENDAR\r\n";

// Restores the process umask when a test ends.
class UmaskGuard {
public:
    // One call to umask both sets the new mask and returns the old one. The mask belongs to the
    // whole process, so it must not stay changed for later tests.
    explicit UmaskGuard(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~UmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

class SourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Open to others as a home folder is: what matters is what the cache makes below it.
        ASSERT_EQ(::chmod(native(dir.path()).constData(), 0755), 0);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// The cache base does not exist yet, so every folder from it downwards is made by the cache and
// can be checked.
TEST_F(SourceCacheTest, FoldersAreTheOwnersAloneAndFilesTooWhateverTheUmask)
{
    // With a mask of 0 the kernel takes no bits away, so the 0700 and 0600 found below are what
    // the cache itself asked for.
    const UmaskGuard mask(0);
    const QByteArray cacheHomeBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("base")));
    // Owns nothing: the pointer is only there because a deleter runs just for one that is not
    // null. It puts the variable back even when an ASSERT leaves the test early. One that was
    // unset comes back empty, which the XDG rules treat the same.
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        this, [&](void*) { qputenv("XDG_CACHE_HOME", cacheHomeBefore); });
    const QString folder = path("base/vellora/sources/ab");
    const SourceCache cache(folder);
    cache.store(kPart, { kIdentity, { { "etag", "\"x\"" } }, "BEGIN:VCALENDAR\r\n" });
    for (const char* made : { "base", "base/vellora", "base/vellora/sources", "base/vellora/sources/ab" })
        EXPECT_EQ(modeOf(path(QLatin1String(made))), 0700u) << made;
    EXPECT_EQ(modeOf(folder + "/calendar.cache"), 0600u);
    // Fixes the format: a version line, the identity, one line for each header, an empty line,
    // then the text as it came. The quotes of the etag "x" are written as %22.
    EXPECT_EQ(readBytes(folder + "/calendar.cache"), kGoodFile);
    // Hidden names are listed too, so a temporary file left over from storing would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "calendar.cache" });
    const std::optional<CachedDownload> kept = cache.load(kPart, kIdentity);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->text, "BEGIN:VCALENDAR\r\n");

    // A folder of ours an older version left open is narrowed.
    ASSERT_EQ(::chmod(native(path("base/vellora/sources")).constData(), 0755), 0);
    const SourceCache again(folder);
    EXPECT_EQ(modeOf(path("base/vellora/sources")), 0700u);
    // Others could only look into that folder, not write to it, so it is narrowed and what it
    // holds is still used.
    EXPECT_TRUE(again.load(kPart, kIdentity).has_value());
}

// A system with a group per user gives the user's own folders group write
// (umask 002): that group is the user alone, so the base is used.
TEST_F(SourceCacheTest, ACacheBaseWritableByTheUsersOwnGroupIsUsed)
{
    const struct group* g = ::getgrgid(::getegid());
    const struct passwd* me = ::getpwuid(::geteuid());
    // The group counts as the user's own only if it has the user's name and lists no members;
    // gr_mem ends with a null pointer, so a first entry that is null means none.
    if (!g || !me || std::strcmp(g->gr_name, me->pw_name) != 0 || *g->gr_mem)
        GTEST_SKIP() << "the account has no group of its own here";
    const QString base = path("base");
    QDir().mkpath(base);
    // Sets the group outright, since a new folder can take it from its parent instead of from the
    // process.
    ASSERT_EQ(::chown(native(base).constData(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(::chmod(native(base).constData(), 0775), 0);
    const SourceCache cache(base + "/ab");
    cache.store(kPart, { kIdentity, {}, "kept" });
    EXPECT_EQ(cache.load(kPart, kIdentity)->text, "kept");
}

// In the user's own cache, whatever is not as it should be is removed and made
// anew; what it pointed at is left alone and never read.
TEST_F(SourceCacheTest, WhatIsPlantedInTheUsersOwnCacheIsRemovedNotRead)
{
    const QString parent = path("cache/vellora/sources");
    const QString folder = parent + "/ab";
    const QString file = folder + "/calendar.cache";
    const QString target = path("target");
    // Reading through a link to /dev/zero would never end, and opening a FIFO waits for a writer,
    // so a cache that opened either would hang here. The planted files have valid content and the
    // right identity, so loading one would succeed and fail the test.
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        { "the folder a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", native(folder).constData()), 0); } },
        { "the folder a FIFO", [&] { ASSERT_EQ(::mkfifo(native(folder).constData(), 0600), 0); } },
        { "the folder a link to another folder holding a cache file",
            [&] {
                QDir().mkpath(target);
                writeBytes(target + "/calendar.cache", kGoodFile);
                ASSERT_EQ(::symlink(native(target).constData(), native(folder).constData()), 0);
            } },
        { "the folder another user's",
            [&] {
                QDir().mkpath(folder);
                writeBytes(file, kGoodFile);
                // Only the folder changes hands; the file in it is still the user's, so it is the
                // folder's owner that must decide.
                ASSERT_EQ(::chown(native(folder).constData(), kNobody, kNobody), 0);
            } },
        { "the folder writable by others",
            [&] {
                QDir().mkpath(folder);
                writeBytes(file, kGoodFile);
                ASSERT_EQ(::chmod(native(folder).constData(), 0777), 0);
            } },
        { "the file a link to a good cache file",
            [&] {
                QDir().mkpath(folder);
                writeBytes(target, kGoodFile);
                ASSERT_EQ(::symlink(native(target).constData(), native(file).constData()), 0);
            } },
        { "the file a FIFO",
            [&] {
                QDir().mkpath(folder);
                ASSERT_EQ(::mkfifo(native(file).constData(), 0600), 0);
            } },
        { "the file another user's",
            [&] {
                QDir().mkpath(folder);
                writeBytes(file, kGoodFile);
                ASSERT_EQ(::chown(native(file).constData(), kNobody, kNobody), 0);
            } },
        { "the file writable by others",
            [&] {
                QDir().mkpath(folder);
                writeBytes(file, kGoodFile);
                ASSERT_EQ(::chmod(native(file).constData(), 0666), 0);
            } },
        { "the file a folder", [&] { QDir().mkpath(file); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("cache")).removeRecursively();
        // The target is a plain file in one row and a folder in another, so both ways of removing
        // it are tried.
        QFile::remove(target);
        QDir(target).removeRecursively();
        QDir().mkpath(parent);
        ::chmod(native(parent).constData(), 0700);
        c.plant();
        const SourceCache cache(folder);
        EXPECT_FALSE(cache.load(kPart, kIdentity).has_value());
        // The folder's name must now hold a real folder and not the planted link.
        EXPECT_FALSE(isLink(folder));
        EXPECT_EQ(modeOf(folder) & 07777, 0700u);
        // The link test is needed as well, because exists follows a link and says no when its
        // target is missing.
        EXPECT_FALSE(QFileInfo::exists(file) || isLink(file)) << "what stood at the file's name is gone";
        cache.store(kPart, { kIdentity, {}, "new" });
        EXPECT_EQ(cache.load(kPart, kIdentity)->text, "new");
        // Finds the file behind the link for both kinds of target. Rows that planted no target
        // have none, and the check is skipped for them.
        const QString pointedAt = QFileInfo(target).isDir() ? target + "/calendar.cache" : target;
        if (QFileInfo::exists(pointedAt)) {
            EXPECT_EQ(readBytes(pointedAt), kGoodFile) << "what a link pointed at is untouched";
        }
    }
}

// The good file is 66 bytes, so it fits the limit of 100, while with 100 more it is 166 and does
// not. Both are set to 0600, so that the size is the only difference.
TEST_F(SourceCacheTest, AFileOverTheSizeLimitIsNotRead)
{
    const QString folder = path("cache/ab");
    // Constructing the cache makes the folder, which the next line already writes into.
    const SourceCache cache(folder, 100);
    writeBytes(folder + "/calendar.cache", kGoodFile + QByteArray(100, 'x'));
    ::chmod(native(folder + "/calendar.cache").constData(), 0600);
    EXPECT_FALSE(cache.load(kPart, kIdentity).has_value());
    writeBytes(folder + "/calendar.cache", kGoodFile);
    ::chmod(native(folder + "/calendar.cache").constData(), 0600);
    EXPECT_TRUE(cache.load(kPart, kIdentity).has_value());
}

// Outside the user's own cache nothing is removed: the pass is refused, naming it.
TEST_F(SourceCacheTest, ACacheFolderThatIsNotTheUsersOwnIsRefusedByName)
{
    // The sticky bit lets everyone make entries here but keeps them from removing those of others,
    // so a cache folder below it is judged by itself.
    const QString shared = path("shared"); // as /tmp is: everyone's, sticky
    QDir().mkpath(shared);
    ASSERT_EQ(::chmod(native(shared).constData(), 01777), 0);
    const QString open = path("open"); // writable by all, not sticky
    QDir().mkpath(open);
    ASSERT_EQ(::chmod(native(open).constData(), 0777), 0);
    const QString others = path("others");
    QDir().mkpath(others);
    ASSERT_EQ(::chown(native(others).constData(), kNobody, kNobody), 0);
    // The first two rows fail on the base above the cache folder and name that base; the others
    // fail on the folder itself and name it.
    const struct {
        const char* name;
        QString folder;
        std::function<void()> plant;
        QString refusal;
    } cases[] = {
        { "a cache base writable by others", open + "/ab", {},
            "The cache folder " + open + " may be written by other users; not used" },
        { "a cache base of another user's", others + "/ab", {},
            "The cache folder " + others + " belongs to another user; not used" },
        { "another user's folder in a shared place", shared + "/ab",
            [&] {
                QDir().mkpath(shared + "/ab");
                ASSERT_EQ(::chown(native(shared + "/ab").constData(), kNobody, kNobody), 0);
            },
            "The cache folder " + shared + "/ab belongs to another user; not used" },
        { "a link in a shared place", shared + "/cd",
            [&] { ASSERT_EQ(::symlink("/dev/zero", native(shared + "/cd").constData()), 0); },
            "The cache folder " + shared + "/cd is a symbolic link; not used" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plant)
            c.plant();
        try {
            // The check is made by the constructor, before anything is loaded or stored.
            const SourceCache cache(c.folder);
            ADD_FAILURE() << "used";
        } catch (const WriteError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    EXPECT_TRUE(isLink(shared + "/cd")) << "nothing outside the user's own cache is removed";
    // The refused base got no folder either, so the refusal came before anything was made.
    EXPECT_TRUE(QDir(open).isEmpty());
}

} // namespace
