/*
 * Drives registry keys through their public interface, then checks the bytes, names, modes and
 * links that a hive leaves on disk. The fixture supplies a temporary folder, a hive path and a log
 * file; the tests build new hive objects on that path, so what passes from one step to the next is
 * the file. Two tests start this same binary again as a helper process, chosen by a filter and
 * configured through the environment, to cover saves at the same moment and a user without write
 * permission. The last test covers how the environment and a marker file select the hive paths.
 */
#include "base/Error.h"
#include "base/Log.h"
#include "settings/registry/RegistryKey.h"
#include "settings/registry/RegistryLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <sys/stat.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The root appears in the file's bracketed headers but not in the paths given to RegistryKey: key
// A\B is stored as [HKEY_LOCAL_MACHINE\A\B].
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
// Carries the hive path to a helper process and also acts as its switch: with this unset or empty
// the helper tests skip themselves.
const char* kWorkerHive = "VELLORA_REGISTRY_WORKER_HIVE";
// Prefix for the value names a worker writes, which keeps the names of two workers apart.
const char* kWorkerName = "VELLORA_REGISTRY_WORKER_NAME";

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about absence ask QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces any earlier content; the parent folder must already exist. It returns void because
// ASSERT_TRUE needs that, and a failed assertion leaves only this function: the test is marked
// failed but its caller carries on. The bytes are flushed when the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RegistryHiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The registry subfolder is not created here. A test that saves through a key relies on
        // the save to create it, while one that plants a file first has to call mkpath.
        path = dir.filePath(QStringLiteral("registry/HKLM.reg"));
        LogFile = dir.filePath(QStringLiteral("Log.txt"));
        LogEnabled = true;
    }
    void TearDown() override
    {
        // The log settings are globals that outlive the fixture, so they are reset before the
        // temporary folder disappears with its member.
        LogFile.clear();
        LogEnabled = false;
    }
    // Each call makes a new object on the same path, so two calls in one test share nothing but
    // what the path leads to.
    RegistryHive hive() const { return RegistryHive(kRoot, path); }

    QTemporaryDir dir;
    QString path;
};

} // namespace

// Every kind through a real file and back in a fresh hive object.
TEST_F(RegistryHiveTest, TypedValuesRoundTripThroughTheFile)
{
    // All 256 byte values, including zero, quotes and line ends, which a text format could mistake
    // for its own syntax.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    // Written and compared by the same table, so a new kind of value needs one row. The eight-byte
    // row passes its length because QByteArray would otherwise stop at the leading zero byte and
    // hold nothing.
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        { "empty text", RegistryValue::fromString(QString()) },
        { "quotes and backslashes", RegistryValue::fromString(QStringLiteral("\"C:\\dir\\\" \\\\server\\\"\"")) },
        { "non-ASCII", RegistryValue::fromString(QStringLiteral("Łódź, Zürich, 東京, 🎄")) },
        { "control characters", RegistryValue::fromString(QStringLiteral("two\r\nlines\tand a tab")) },
        { "zero", RegistryValue::fromInteger(0) },
        { "one", RegistryValue::fromInteger(1) },
        { "minus one", RegistryValue::fromInteger(-1) },
        { "lowest", RegistryValue::fromInteger(INT_MIN) },
        { "highest", RegistryValue::fromInteger(INT_MAX) },
        { "no bytes", RegistryValue::fromBinary(QByteArray()) },
        { "every byte", RegistryValue::fromBinary(everyByte) },
        { "a date-time", RegistryValue::fromBinary(QByteArray("\x00\x00\x00\x00\x00\xC0\xE3\x40", 8)) },
    };
    RegistryKey key = RegistryKey::create(hive(), QStringLiteral("Software\\Brambleton\\Vellora\\Profile\\fs"));
    for (const auto& c : cases)
        key.write(QString::fromUtf8(c.name), c.value);
    // Value names need the same escaping as text data: this one holds a quote, a backslash and a
    // non-ASCII letter.
    key.writeString(QStringLiteral("na\"me \\ with ü"), QStringLiteral("odd name"));
    // An empty name addresses the key's default value, which is stored beside the named ones.
    key.writeString(QString(), QStringLiteral("default value"));

    // The path differs from the created one in letter case and has a backslash at both ends; it
    // must still lead to the same key.
    const auto reopened = RegistryKey::open(
        RegistryHive(kRoot, path), QStringLiteral("\\SOFTWARE\\brambleton\\Vellora\\Profile\\FS\\"));
    ASSERT_TRUE(reopened.has_value());
    for (const auto& c : cases) {
        const auto value = reopened->value(QString::fromUtf8(c.name));
        ASSERT_TRUE(value.has_value()) << c.name;
        EXPECT_EQ(*value, c.value) << c.name;
    }
    EXPECT_EQ(reopened->value(QStringLiteral("NA\"ME \\ WITH ü"))->text, QStringLiteral("odd name"));
    EXPECT_EQ(reopened->value(QString())->text, QStringLiteral("default value"));
    EXPECT_FALSE(reopened->hasValue(QStringLiteral("absent")));
    EXPECT_TRUE(readAll(path).startsWith("Windows Registry Editor Version 5.00\r\n"));
}

TEST_F(RegistryHiveTest, KeysAreCreatedWithParentsListedInOrderAndValuesDeleted)
{
    // Opening a missing key gives an empty optional rather than an exception.
    EXPECT_FALSE(RegistryKey::open(hive(), QStringLiteral("A")).has_value());
    EXPECT_FALSE(QFile::exists(path)) << "opening creates nothing";

    // Created as zeta, Alpha, beta, alpha2 and expected back as Alpha, alpha2, beta, zeta, so
    // subKeyNames must sort and not report creation order.
    for (const char* name : { "zeta", "Alpha", "beta", "alpha2" })
        RegistryKey::create(hive(), QStringLiteral("A\\B\\") + QLatin1String(name));
    const auto parent = RegistryKey::open(hive(), QStringLiteral("a\\b"));
    ASSERT_TRUE(parent.has_value());
    EXPECT_EQ(parent->subKeyNames(),
        (QStringList {
            QStringLiteral("Alpha"), QStringLiteral("alpha2"), QStringLiteral("beta"), QStringLiteral("zeta") }));
    EXPECT_TRUE(parent->hasSubKey(QStringLiteral("BETA")));
    // A was never created by name; it exists because A\B\zeta needed it as a parent.
    EXPECT_TRUE(RegistryKey::open(hive(), QStringLiteral("A")).has_value());

    RegistryKey key = RegistryKey::create(hive(), QStringLiteral("A\\B\\beta"));
    key.writeInteger(QStringLiteral("second"), 2);
    key.writeInteger(QStringLiteral("first"), 1);
    key.writeInteger(QStringLiteral("SECOND"), 22); // replaces in place, keeps the first spelling
    // Unlike subkeys, values keep the order they were first written in: "second" stays ahead of
    // "first" even after its data is replaced.
    EXPECT_EQ(key.valueNames(), (QStringList { QStringLiteral("second"), QStringLiteral("first") }));
    EXPECT_EQ(key.value(QStringLiteral("second"))->integer, 22);
    // Deletion ignores case too, and its result tells whether a value was there: the second call
    // finds nothing and returns false.
    EXPECT_TRUE(key.deleteValue(QStringLiteral("First")));
    EXPECT_FALSE(key.deleteValue(QStringLiteral("first")));
    EXPECT_EQ(key.valueNames(), QStringList { QStringLiteral("second") });

    // Without an access argument a key opens for reading, so a write through it throws even though
    // the file itself is writable.
    auto readOnly = RegistryKey::open(hive(), QStringLiteral("A\\B\\beta"));
    EXPECT_THROW(readOnly->writeString(QStringLiteral("x"), QStringLiteral("y")), Error);
    // A control character in a key name is refused. The escape ends at \x01, because n is not a
    // hexadecimal digit.
    EXPECT_THROW(RegistryKey::create(hive(), QStringLiteral("A\\bad\x01name")), Error);
}

// A damaged file is set aside whole, logged, and the hive starts empty; the next
// save writes a fresh file beside the kept one.
TEST_F(RegistryHiveTest, ADamagedHiveIsKeptAsideAndTheHiveStartsEmpty)
{
    // Three ways to be unreadable: a hex value whose continuation line never comes, bytes with no
    // valid header, and a well-formed header followed by one key path 10000 levels deep.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "truncated",
            QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=hex:01,\\\r\n") },
        { "garbled", QByteArray("\x13\x37\xC0\xFF garbage\r\n") },
        { "nested too deep",
            QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE")
                + QByteArray("\\k").repeated(10000) + "]\r\n" },
    };
    for (const auto& c : cases) {
        // Clears the kept file and the log of the previous case, so the counts and log checks
        // below see this case alone. The folder is then made again for writeFile.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("registry")));
        writeFile(path, c.bytes);

        // Merely opening a key for reading is enough to set the damaged file aside; no save is
        // needed.
        EXPECT_FALSE(RegistryKey::open(hive(), QStringLiteral("A")).has_value()) << c.what;
        const QStringList kept = QDir(dir.filePath(QStringLiteral("registry")))
                                     .entryList({ QStringLiteral("HKLM.reg.broken-*") }, QDir::Files);
        // Must hold before kept[0] is used below. The part of the name after "broken-" is left
        // open by the wildcard.
        ASSERT_EQ(kept.size(), 1) << c.what;
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("registry/")) + kept[0]), c.bytes) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        const QByteArray log = readAll(LogFile);
        EXPECT_TRUE(log.contains("Error: Registry file ")) << c.what;
        // The log has to name the kept file, so that a user can find the old data.
        EXPECT_TRUE(log.contains(kept[0].toUtf8())) << c.what;

        RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("new"));
        EXPECT_EQ(
            RegistryKey::open(hive(), QStringLiteral("A"))->value(QStringLiteral("x"))->text, QStringLiteral("new"));
        // Checked again after the save, since the new hive must not overwrite or remove the kept
        // bytes.
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("registry/")) + kept[0]), c.bytes) << c.what;
    }
}

// A save that changes nothing writes nothing: a hand-written hive that names
// only its deepest key stays as it is, where writing it out would repeat the
// path of every parent.
TEST_F(RegistryHiveTest, AnUnchangedHiveIsNotRewritten)
{
    QDir().mkpath(dir.filePath(QStringLiteral("registry")));
    // Bare line feeds, no blank lines and no parent headers: this differs from what a save
    // produces, so any rewrite would show in the comparison.
    const QByteArray text("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A\\B\\C\\D]\n\"x\"=\"1\"\n");
    writeFile(path, text);
    // Creating a key that already exists and writing the value it already holds both count as no
    // change.
    RegistryKey key = RegistryKey::create(hive(), QStringLiteral("A\\B\\C\\D"));
    key.writeString(QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(readAll(path), text);
    // One changed value causes the whole file to be written in the hive's own form, with CRLF line
    // ends, blank lines and a header for A, A\B and A\B\C.
    key.writeString(QStringLiteral("x"), QStringLiteral("2"));
    EXPECT_EQ(readAll(path),
        QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\A]\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\A\\B]\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\A\\B\\C]\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\A\\B\\C\\D]\r\n\"x\"=\"2\"\r\n\r\n"));
}

// The hive may hold a sealed password: a new one, and its folder, are the
// owner's only whatever the umask, and one an older version left readable by
// all is narrowed when it is next changed.
TEST_F(RegistryHiveTest, TheHiveAndItsFolderAreTheOwnersOnly)
{
    // A mask of zero removes no permission bits, so the modes found below come from the save
    // itself. The mask belongs to the whole process and is restored before the first assertion
    // that could leave the test early.
    const mode_t oldMask = ::umask(0);
    RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("1"));
    ::umask(oldMask);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permission and special
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("registry"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Widens the file to mode 0644, readable by group and others.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // The value goes from 1 to 2 on purpose: writing 1 again would change nothing and so would not
    // rewrite the file.
    RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("2"));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A link at the hive's name is replaced by the saved hive; its target, and a
// link planted at a name a save might pick, are never written through.
TEST_F(RegistryHiveTest, ALinkAtTheHiveIsReplacedNotWrittenThrough)
{
    QDir().mkpath(dir.filePath(QStringLiteral("registry")));
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    // The target is a valid hive with no keys, so reading through the link succeeds and the save
    // is an ordinary one, not the handling of a damaged file.
    writeFile(target, "Windows Registry Editor Version 5.00\r\n");
    ASSERT_TRUE(QFile::link(target, path));
    RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("new"));

    EXPECT_EQ(readAll(target), QByteArray("Windows Registry Editor Version 5.00\r\n"));
    // Looks at the path itself: the save must leave a regular file where the link was.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(RegistryKey::open(hive(), QStringLiteral("A"))->value(QStringLiteral("x"))->text, QStringLiteral("new"));
}

// A save stopped between writing its temporary file and the rename leaves that
// file behind; the next save removes it, and only files of that pattern.
TEST_F(RegistryHiveTest, TheNextSaveRemovesStaleTemporaryFiles)
{
    // This first save also creates the folder that the files below are put into.
    RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("1"));
    const QString folder = dir.filePath(QStringLiteral("registry/"));
    // Only this one should go: it has this hive's name and a six-character suffix. The others
    // differ in the suffix length, the middle part of the name or the hive.
    writeFile(folder + QStringLiteral("HKLM.reg.saving-Ab3xY9"), "half a hive");
    writeFile(folder + QStringLiteral("HKLM.reg.saving-kept"), "not ours");
    writeFile(folder + QStringLiteral("HKLM.reg.backup"), "the user's copy");
    writeFile(folder + QStringLiteral("HKCU.reg.saving-Ab3xY9"), "another hive's");

    RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("2"));
    // QDir lists by name, so the order is fixed. The lock file is expected to stay after a save.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
        (QStringList { QStringLiteral("HKCU.reg.saving-Ab3xY9"), QStringLiteral("HKLM.reg"),
            QStringLiteral("HKLM.reg.backup"), QStringLiteral("HKLM.reg.lock"),
            QStringLiteral("HKLM.reg.saving-kept") }));
}

// Run as another process by the test below; does nothing in an ordinary run.
TEST(RegistryHiveWorker, WritesItsShareOfValues)
{
    const QString hivePath = qEnvironmentVariable(kWorkerHive);
    if (hivePath.isEmpty())
        GTEST_SKIP() << "helper process of RegistryHiveTest.TwoProcessesSavingAtOnceLoseNothing";
    const QString name = qEnvironmentVariable(kWorkerName);
    RegistryKey key = RegistryKey::create(RegistryHive(kRoot, hivePath), QStringLiteral("Software\\Shared"));
    // Each write is saved at once, so one worker makes 150 separate changes to the file while the
    // other does the same.
    for (int i = 0; i < 150; ++i)
        key.writeInteger(name + QString::number(i), i);
}

// Both workers change the same key under different names. If either saved from a copy read before
// the other's last save, values would be missing at the end.
TEST_F(RegistryHiveTest, TwoProcessesSavingAtOnceLoseNothing)
{
    QList<QProcess*> workers;
    // Both processes are started before either is waited for, so that their writes can overlap.
    for (const char* name : { "first", "second" }) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWorkerHive), path);
        env.insert(QString::fromLatin1(kWorkerName), QString::fromLatin1(name));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=RegistryHiveWorker.WritesItsShareOfValues") });
        workers.append(p);
    }
    for (QProcess* p : workers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // The helper's exit code is zero only if its own checks passed; its output is shown
        // otherwise.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        delete p;
    }
    const auto key = RegistryKey::open(hive(), QStringLiteral("Software\\Shared"));
    ASSERT_TRUE(key.has_value());
    // Two workers with 150 names each, first0 to first149 and second0 to second149, make 300.
    EXPECT_EQ(key->valueNames().size(), 300);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(key->value(QStringLiteral("first") + QString::number(i))->integer, i);
        EXPECT_EQ(key->value(QStringLiteral("second") + QString::number(i))->integer, i);
    }
    const QStringList left = QDir(dir.filePath(QStringLiteral("registry"))).entryList(QDir::Files);
    EXPECT_EQ(left, (QStringList { QStringLiteral("HKLM.reg"), QStringLiteral("HKLM.reg.lock") }))
        << "no temporary file stays behind";
}

// A hive this user may not write: opening for full access and creating fail,
// reading still works, and the file is left exactly as it was.
TEST_F(RegistryHiveTest, AHiveThatCannotBeWrittenIsLeftWhole)
{
    RegistryKey::create(hive(), QStringLiteral("A")).writeString(QStringLiteral("x"), QStringLiteral("1"));
    const QByteArray before = readAll(path);
    // Root may write anywhere: put a file where the hive's folder must be.
    const QString blocked = dir.filePath(QStringLiteral("file/HKLM.reg"));
    // With a plain file in the folder's place, the folder cannot be created by any user, so
    // creating the key must throw.
    writeFile(dir.filePath(QStringLiteral("file")), "not a folder");
    EXPECT_THROW(RegistryKey::create(RegistryHive(kRoot, blocked), QStringLiteral("A")), Error);

    // And as an unprivileged user on a real read-only hive.
    QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup);
    // A hive folder is created for its owner only. Others now get read and execute on both
    // folders, enough to reach the hive but not to create files beside it.
    QFile::setPermissions(dir.filePath(QStringLiteral("registry")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup);
    // A hive is written for its owner only; one shared for reading is opened up by hand.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kWorkerHive), path);
    // A second switch, so that a process given only the hive path does not run the read-only
    // checks.
    env.insert(QStringLiteral("VELLORA_REGISTRY_WORKER_READONLY"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    // Changes user and group and drops the extra groups before starting the test binary, so the
    // helper has none of this process's file rights.
    p.start(QStringLiteral("setpriv"),
        { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
            QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=RegistryHiveWorker.FindsTheHiveReadOnly") });
    ASSERT_TRUE(p.waitForFinished(60000));
    // setpriv itself failing (no such tool, exec refused) ends with 126 or 127.
    if (p.error() == QProcess::FailedToStart || p.exitCode() == 126 || p.exitCode() == 127)
        GTEST_SKIP() << "cannot run the test binary as an unprivileged user here";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    // The failed attempts of the helper must not have altered a single byte.
    EXPECT_EQ(readAll(path), before);
}

// Run by the test above under another user; it skips unless both variables are set.
TEST(RegistryHiveWorker, FindsTheHiveReadOnly)
{
    const QString hivePath = qEnvironmentVariable(kWorkerHive);
    if (hivePath.isEmpty() || qEnvironmentVariableIsEmpty("VELLORA_REGISTRY_WORKER_READONLY"))
        GTEST_SKIP() << "helper process of RegistryHiveTest.AHiveThatCannotBeWrittenIsLeftWhole";
    const RegistryHive hive(kRoot, hivePath);
    EXPECT_FALSE(hive.isWritable());
    // The two ways in fail differently: open with ReadWrite returns an empty optional, while
    // create, below, throws Error.
    EXPECT_FALSE(RegistryKey::open(hive, QStringLiteral("A"), RegistryKey::Access::ReadWrite).has_value());
    const auto key = RegistryKey::open(hive, QStringLiteral("A"));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->value(QStringLiteral("x"))->text, QStringLiteral("1"));
    EXPECT_THROW(RegistryKey::create(hive, QStringLiteral("A\\New")), Error);
}

TEST(RegistryLocations, EnvironmentNamesOtherHives)
{
    // An empty variable counts as not set, so the paths are worked out from the program folder and
    // XDG_CONFIG_HOME.
    qputenv("VELLORA_HKLM", "");
    qputenv("VELLORA_HKCU", "");
    qputenv("XDG_CONFIG_HOME", "/cfg");
    // A portable program folder (the build's marker in it) keeps the hive beside the program.
    QTemporaryDir program;
    // Opening for writing creates the marker; its presence alone matters, not its content.
    QFile marker(program.filePath(QStringLiteral(".portable")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // Program folders are passed with a trailing slash, which QTemporaryDir::path does not supply.
    const QString portable = program.path() + QLatin1Char('/');
    EXPECT_EQ(localMachineHivePath(portable), portable + QStringLiteral("registry/HKLM.reg"));
    // Any other is installed: the hive is the user's own.
    EXPECT_EQ(localMachineHivePath(QStringLiteral("/opt/vellora/")), QStringLiteral("/cfg/vellora/HKLM.reg"));
    EXPECT_EQ(currentUserHivePath(), QStringLiteral("/cfg/vellora/HKCU.reg"));
    // A path given in the environment wins over both the portable and the installed choice.
    qputenv("VELLORA_HKLM", "/x/lm.reg");
    qputenv("VELLORA_HKCU", "/x/cu.reg");
    EXPECT_EQ(localMachineHive(QStringLiteral("/opt/vellora/")).filePath(), QStringLiteral("/x/lm.reg"));
    EXPECT_EQ(localMachineHive(portable).filePath(), QStringLiteral("/x/lm.reg"));
    EXPECT_EQ(currentUserHive().filePath(), QStringLiteral("/x/cu.reg"));
    EXPECT_EQ(currentUserHive().rootName(), QStringLiteral("HKEY_CURRENT_USER"));
    // The environment is shared by the whole process, so the variables are removed for the tests
    // that follow.
    qunsetenv("VELLORA_HKLM");
    qunsetenv("VELLORA_HKCU");
    qunsetenv("XDG_CONFIG_HOME");
}
