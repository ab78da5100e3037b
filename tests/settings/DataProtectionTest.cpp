/*
 * Checks that values sealed under a key file unseal only with that same key, and that the key
 * stays private to its owner. Most tests work on real files in a temporary folder, building
 * DataProtection objects over a path and sealing before they unseal, since sealing creates the key
 * and unsealing does not. Unsealing reports failure through an empty optional, while sealing
 * without a usable key throws. One test starts this same program again under another user id and
 * reads the answer from its output.
 */
#include "settings/DataProtection.h"
#include "base/Error.h"

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing or unopenable file yields an empty array, the same result as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that; a failed open leaves only this helper, and the
// calling test runs on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Restores the process umask when a test ends.
struct UmaskGuard {
    mode_t old;
    // umask returns the mask it replaces, so one call both sets the new mask and saves the old.
    // The mask belongs to the whole process, so it would otherwise carry over into later tests.
    explicit UmaskGuard(mode_t mask)
        : old(::umask(mask))
    {
    }
    ~UmaskGuard() { ::umask(old); }
};

} // namespace

TEST(DataProtection, KeyFileLivesBesideTheHive)
{
    EXPECT_EQ(DataProtection::keyFileBeside("/opt/vellora/registry/HKLM.reg"), "/opt/vellora/registry/machine.key");
}

TEST(DataProtection, RoundTripCreatesAPrivateKeyOnFirstUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString keyPath = dir.filePath("registry/machine.key");
    // The explicit length carries the second value past its embedded zero byte, where a length
    // taken from the C string would stop after "p". The 11 bytes are ten characters and the
    // literal's closing zero.
    const QByteArray values[] = {
        QByteArray(),
        QByteArray("secret"),
        QByteArray("p\0ss w\xC3\xB6rd", 11),
        QByteArray(4096, 'x'),
    };

    QByteArray key;
    {
        UmaskGuard open(0); // whoever reads the key unseals: it stays its owner's whatever the umask
        const DataProtection dp(keyPath);
        // Constructing the object touches no file; the first seal below makes the key and its
        // folder.
        EXPECT_FALSE(QFileInfo::exists(keyPath));
        for (const QByteArray& plain : values) {
            const QByteArray sealed = dp.seal(plain);
            // An empty array counts as contained in every array, so the check would fail for the
            // empty value.
            if (!plain.isEmpty()) {
                EXPECT_FALSE(sealed.contains(plain)) << "the text never shows in the sealed value";
            }
            // An empty optional never equals a QByteArray, so a failed unseal is told apart from a
            // sealed empty value.
            EXPECT_EQ(dp.unseal(sealed), plain);
            EXPECT_NE(dp.seal(plain), sealed) << "each seal takes a new nonce";
        }
        key = readAll(keyPath);
        EXPECT_EQ(key.size(), 32);
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
        // The mask drops the file type bits from st_mode. With a umask of 0 nothing is stripped at
        // creation, so 0600 has to come from the code that makes the key.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("registry")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "a folder made for the key is its owner's";
        // QDir::Hidden also counts names that begin with a dot.
        EXPECT_TRUE(QDir(dir.filePath("registry")).entryList(QDir::Hidden | QDir::Files).size() == 1)
            << "no temporary file is left beside the key";
    }

    // Another instance (another run of the program) reads the same key and never replaces it.
    const DataProtection again(keyPath);
    const QByteArray sealed = again.seal("later");
    EXPECT_EQ(DataProtection(keyPath).unseal(sealed), QByteArray("later"));
    EXPECT_EQ(readAll(keyPath), key);
}

TEST(DataProtection, AlteredOrForeignValuesDoNotUnseal)
{
    QTemporaryDir dir;
    const DataProtection dp(dir.filePath("a/machine.key"));
    const DataProtection other(dir.filePath("b/machine.key"));
    const QByteArray sealed = dp.seal("hunter2");
    // Unsealing never makes a key, so without this call the foreign unseal below would fail for
    // want of a key instead of for having a different one.
    other.seal("makes the other key");

    // Flips the lowest bit of one byte per round, so every position in the sealed value is shown
    // to matter.
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        QByteArray tampered = sealed;
        tampered[i] = char(tampered[i] ^ 0x01);
        EXPECT_FALSE(dp.unseal(tampered).has_value()) << "byte " << i;
    }
    // Covers an empty value, cuts after 24 and 39 bytes, one byte missing, one byte too many, and
    // text that was never sealed.
    const QByteArray shortened[] = { QByteArray(), sealed.left(24), sealed.left(24 + 16 - 1), sealed.chopped(1),
        sealed + 'x', QByteArray("hunter2") };
    for (const QByteArray& bad : shortened)
        EXPECT_FALSE(dp.unseal(bad).has_value()) << bad.size() << " bytes";

    EXPECT_FALSE(other.unseal(sealed).has_value());
    // The untouched value still unseals, so the failures above come from the changes and not from
    // a lost key.
    EXPECT_EQ(dp.unseal(sealed), QByteArray("hunter2"));
}

TEST(DataProtection, MissingOrCorruptKeyFailsCleanly)
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath("machine.key");
    const QByteArray sealed = DataProtection(keyPath).seal("pw");

    QFile::remove(keyPath);
    EXPECT_FALSE(DataProtection(keyPath).unseal(sealed).has_value());
    EXPECT_FALSE(QFileInfo::exists(keyPath)) << "unsealing never makes a key";

    // Lengths of 0, 31 and 33 bytes surround the 32 that a key has.
    const QByteArray corrupt[] = { QByteArray(), QByteArray(31, 'k'), QByteArray(33, 'k') };
    for (const QByteArray& bytes : corrupt) {
        writeAll(keyPath, bytes);
        const DataProtection dp(keyPath);
        EXPECT_FALSE(dp.unseal(sealed).has_value()) << bytes.size() << " key bytes";
        EXPECT_THROW(dp.seal("pw"), Error) << bytes.size() << " key bytes";
        EXPECT_EQ(readAll(keyPath), bytes) << "a damaged key is left for the administrator";
    }
}

TEST(DataProtection, KeyThatCannotBeCreatedIsAnError)
{
    QTemporaryDir dir;
    // A regular file in the folder's place blocks its creation even for root, whom permission bits
    // would not stop.
    writeAll(dir.filePath("registry"), "a file where the folder must be");
    const DataProtection dp(dir.filePath("registry/machine.key"));
    EXPECT_THROW(dp.seal("pw"), Error);
    EXPECT_FALSE(dp.unseal(QByteArray(64, 'x')).has_value());
}

// A key an older version made readable by every user is narrowed to its owner
// when next read, and still unseals what was sealed under it.
TEST(DataProtection, AKeyReadableByAllIsNarrowed)
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath("machine.key");
    const QByteArray sealed = DataProtection(keyPath).seal("pw");
    ASSERT_TRUE(QFile::setPermissions(
        keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(DataProtection(keyPath).unseal(sealed), QByteArray("pw"));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Runs only as the child of AnotherUserCannotUnseal, as another user: tries to
// unseal the given value and prints what came of it.
TEST(DataProtectionChild, UnsealAsAnotherUser)
{
    const QString keyPath = qEnvironmentVariable("VELLORA_CHILD_KEY");
    if (keyPath.isEmpty())
        GTEST_SKIP() << "runs only as the child of DataProtection.AnotherUserCannotUnseal";
    const DataProtection dp(keyPath);
    // The sealed bytes travel as hex because an environment value cannot hold a zero byte.
    const auto plain = dp.unseal(QByteArray::fromHex(qgetenv("VELLORA_CHILD_SEALED")));
    // "none" is not valid hex, so it cannot be confused with an unsealed value.
    printf("UNSEALED=%s\n", plain ? plain->toHex().constData() : "none");
    fflush(stdout);
}

// Another local account, even one that can reach the key's folder, cannot read
// the key and so cannot unseal the stored password.
TEST(DataProtection, AnotherUserCannotUnseal)
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        GTEST_SKIP() << "setpriv is missing, so no second user can be tried";
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";

    QTemporaryDir dir;
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
        | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    // QTemporaryDir makes its folder accessible to the owner alone, which would stop the child
    // before it reached the key.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), open));
    const QString keyPath = dir.filePath("registry/machine.key");
    QByteArray sealed;
    {
        UmaskGuard lax(0);
        sealed = DataProtection(keyPath).seal("private secret");
    }
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("registry"), open)) << "only the key itself is left to stop them";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELLORA_CHILD_KEY", keyPath);
    env.insert("VELLORA_CHILD_SEALED", QString::fromLatin1(sealed.toHex()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(setpriv,
        { "--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
            "--gtest_filter=DataProtectionChild.UnsealAsAnotherUser" });
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    // These are the customary exit codes for a command that cannot be executed or is not found, so
    // the unsealing was never tried.
    if (child.exitCode() == 126 || child.exitCode() == 127)
        GTEST_SKIP() << "the test program cannot be run as uid 65534 here";
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    // A child that skipped its test would also exit with 0, so the printed line is what proves the
    // attempt was made.
    EXPECT_TRUE(out.contains("UNSEALED=none\n")) << out.toStdString();
    EXPECT_EQ(DataProtection(keyPath).unseal(sealed), QByteArray("private secret"));
}
