// Whole headless passes against what a local user or a server may do: a pass
// run under umask 000 leaves nothing that another account can read (but the
// pages), write or replace; a cache folder outside the user's own control
// ends the pass with its own status; control sequences in a calendar reach
// neither the terminal nor the log raw.
#include "gui/tabs/CalendarSourceGroup.h"

#include <QProcess>
#include <QRadioButton>

#include "PublishFixture.h"
#include "QtPrinters.h"
#include "settings/TempHome.h"
#include "support/IcsTestServer.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace publishtest;

namespace {

constexpr int kNotWritable = 12;
const char* const kChildList = "VELLORA_AT_REST_LIST";

class HostilePass : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        const QString built = QStringLiteral(VELLORA_BUILD_DIR "/vellora-publish");
        ASSERT_TRUE(QFile::copy(built, programDir() + "vellora-publish")) << built.toStdString();
        ASSERT_TRUE(writeBytes(programDir() + ".portable", ""));
        QDir().mkpath(path("home"));
        // As a home and a program folder usually are: others may look in.
        for (const QString& folder : { dir.path(), path("program"), path("home"), path("outlook") })
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }

    void storeProfile(const std::function<void(TZUNMainForm&)>& change)
    {
        TZUNMainForm& f = ready();
        change(f);
        f.SaveProfile();
        form.reset();
    }

    // Runs it to its end under the umask; the exit status, its standard error in `said`.
    int run(const QStringList& arguments = {}, mode_t mask = 022)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", path("home"));
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                 "VELLORA_HKLM", "VELLORA_HKCU", "DISPLAY", "WAYLAND_DISPLAY" })
            env.remove(name);
        env.insert("VELLORA_OUTLOOK_DATA", path("outlook"));
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([mask] { ::umask(mask); });
        p.start(programDir() + "vellora-publish", arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        said = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

    QString said;
    QMap<QString, QString> extraEnvironment;
};

struct Entry {
    QString path;
    mode_t mode = 0;
    bool folder = false;
};

// Everything below the folder, the folder itself first.
std::vector<Entry> treeOf(const QString& root)
{
    std::vector<Entry> entries;
    const auto add = [&entries](const QString& path) {
        struct stat st { };
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode))
            entries.push_back({ path, st.st_mode & 07777, S_ISDIR(st.st_mode) });
    };
    add(root);
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        add(it.next());
    return entries;
}

} // namespace

// Run under umask 000, then a second account tries its hand at every file and
// folder: the pages (and the images beside them) may be read, nothing of the
// owner's written, made or replaced.
TEST_F(HostilePass, UnderUmask000AnotherUserCannotReadWriteOrReplaceAnything)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to try as another user";
    IcsTestServer feed({ false, QString() });
    ASSERT_TRUE(feed.isRunning()) << feed.errorText().toStdString();
    feed.serve("calendar.ics", readFile(path("outlook/calendar.ics")));
    storeProfile([&feed](TZUNMainForm& f) {
        f.SourceGroup->AddressSource->setChecked(true);
        f.SourceGroup->edCalendarAddress->setText(feed.url("/calendar.ics"));
    });
    ASSERT_EQ(run({ "--verbose" }, 0), 0) << said.toStdString();
    const QString cacheFile = path("home/.cache/vellora/sources/ab/calendar.cache");
    ASSERT_TRUE(QFileInfo::exists(cacheFile)) << "the calendar's copy is kept";

    const QString staging = programDir() + "ab/";
    QByteArray list;
    for (const QString& root : { programDir(), path("home") }) {
        for (const Entry& e : treeOf(root)) {
            SCOPED_TRACE(e.path.toStdString());
            EXPECT_EQ(e.mode & 022, 0u) << "no one else may write it";
            const bool staged = e.path.startsWith(staging) && !e.folder;
            if (staged) {
                EXPECT_EQ(e.mode, 0644u);
            }
            // The program's own files beside the executable, and the folders the test made, are public.
            const bool ours = e.path.startsWith(programDir() + "registry") || e.path == programDir() + "Log.txt"
                || (e.path.startsWith(path("home/")) && e.path != path("home/.cache"));
            if (ours) {
                EXPECT_EQ(e.mode & 077, 0u) << "the owner's alone";
            }
            list += (ours ? "private " : "public ") + QFile::encodeName(e.path) + '\n';
        }
    }
    EXPECT_TRUE(list.contains("private " + QFile::encodeName(cacheFile)));
    EXPECT_TRUE(list.contains("private " + QFile::encodeName(programDir() + "Log.txt")));
    EXPECT_TRUE(list.contains("public " + QFile::encodeName(staging + "pw_today.htm")));
    ASSERT_TRUE(writeBytes(path("list.txt"), list));
    ASSERT_EQ(::chmod(QFile::encodeName(path("list.txt")).constData(), 0644), 0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildList), path("list.txt"));
    env.insert("HOME", "/nonexistent");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start("setpriv",
        { "--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
            "--gtest_filter=HostilePassChild.TriesEveryEntry" });
    ASSERT_TRUE(child.waitForFinished(60000));
    if (child.exitCode() == 126 || child.exitCode() == 127)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

// The second account's half: every try at another's entry must fail.
TEST(HostilePassChild, TriesEveryEntry)
{
    QFile list(qEnvironmentVariable(kChildList));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    int tried = 0;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const bool isPrivate = line.startsWith("private ");
        const QByteArray path = line.mid(line.indexOf(' ') + 1);
        SCOPED_TRACE(path.toStdString());
        struct stat st { };
        const bool seen = ::lstat(path.constData(), &st) == 0;
        if (seen && S_ISDIR(st.st_mode)) {
            const QByteArray planted = path + "/planted";
            const int fd = ::open(planted.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            EXPECT_LT(fd, 0) << "a file was made in the folder";
            if (fd >= 0)
                ::close(fd);
            if (isPrivate) {
                EXPECT_EQ(::opendir(path.constData()), nullptr) << "the folder was listed";
            }
        } else {
            const int reading = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
            if (isPrivate) {
                EXPECT_LT(reading, 0) << "it was read";
            }
            if (reading >= 0)
                ::close(reading);
            const int writing = ::open(path.constData(), O_WRONLY | O_APPEND | O_NONBLOCK);
            EXPECT_LT(writing, 0) << "it was opened for writing";
            if (writing >= 0)
                ::close(writing);
        }
        EXPECT_NE(::rename(path.constData(), (path + ".moved").constData()), 0) << "it was moved away";
        EXPECT_NE(::unlink(path.constData()), 0) << "it was removed";
        EXPECT_NE(::symlink("/dev/zero", path.constData()), 0);
        ++tried;
    }
    EXPECT_GT(tried, 10);
}

// A cache folder that others may write, above the profile's: the pass ends with
// the status of what cannot be written, naming it; nothing in it is touched.
TEST_F(HostilePass, ACacheBaseOthersMayWriteEndsWithStatus12NamingIt)
{
    IcsTestServer feed({ false, QString() });
    ASSERT_TRUE(feed.isRunning()) << feed.errorText().toStdString();
    feed.serve("calendar.ics", readFile(path("outlook/calendar.ics")));
    storeProfile([&feed](TZUNMainForm& f) {
        f.SourceGroup->AddressSource->setChecked(true);
        f.SourceGroup->edCalendarAddress->setText(feed.url("/calendar.ics"));
    });
    const QString open = path("open-cache");
    QDir().mkpath(open);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    extraEnvironment.insert("XDG_CACHE_HOME", open);
    EXPECT_EQ(run(), kNotWritable) << said.toStdString();
    EXPECT_TRUE(said.contains("The cache folder " + open + " may be written by other users; not used"))
        << said.toStdString();
    EXPECT_TRUE(QDir(open).isEmpty());
}

// A contact whose name sets the terminal's title and clears it; --verbose says
// each contact's name as it is read.
TEST_F(HostilePass, ControlSequencesFromTheContactsAreSaidEscaped)
{
    writeFile(path("outlook/contacts.vcf"),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane\x1b]0;owned\x07 Doe\x1b[2J\r\nN:Doe;Jane;;;\r\nEND:VCARD\r\n");
    storeProfile([](TZUNMainForm&) {});
    EXPECT_EQ(run({ "--verbose" }), 0) << said.toStdString();
    EXPECT_FALSE(said.contains(QChar(0x1b))) << said.toStdString();
    EXPECT_FALSE(said.contains(QChar(0x07))) << said.toStdString();
    EXPECT_TRUE(said.contains("status: Getting Contact : Jane\\x1b]0;owned\\x07 Doe\\x1b[2J")) << said.toStdString();
    EXPECT_FALSE(readFile(programDir() + "Log.txt").contains('\x1b'));
    // The pages keep the name as their own escaping writes it.
    EXPECT_TRUE(readFile(programDir() + "ab/pw_contacts.htm").contains("Jane\x1b]0;owned\x07 Doe"));
}
