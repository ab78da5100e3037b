// Passes over folders where someone planted symbolic links: the pass works on
// the folders it names, never on a link's target.
#include "PublishFixture.h"
#include "QtPrinters.h"

#include <QFile>

using namespace publishtest;

namespace {

using PlantedLinkPass = PublishFixture;

// Another folder of the user's, which a link is aimed at.
struct Target {
    explicit Target(const QString& folder)
        : folder(folder)
    {
        writeFile(folder + "/letter.txt", "the user's own letter");
        writeFile(folder + "/pw_today.htm", "the user's own page");
    }
    bool untouched() const
    {
        return filesIn(folder) == QStringList { "letter.txt", "pw_today.htm" }
        && readFile(folder + "/letter.txt") == "the user's own letter"
            && readFile(folder + "/pw_today.htm") == "the user's own page";
    }
    QString folder;
};

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace

// A link at the user's folder on the file server is refused with a line that
// names it; the link's target keeps every file, and nothing is sent by FTP.
TEST_F(PlantedLinkPass, ALinkAtTheUsersFolderOnTheFileServerIsRefused)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const Target target(path("private"));
    const QString root = path("server/");
    QDir().mkpath(root);
    ASSERT_TRUE(QFile::link(target.folder, root + "ab"));
    TZUNMainForm& f = ready();
    useFileServer(f, root);
    useFtp(f, server);
    f.PublishNow();

    EXPECT_EQ(f.lastPassEnd(), PassEnd::FileServerFailed);
    EXPECT_TRUE(target.untouched()) << filesIn(target.folder).join(' ').toStdString();
    EXPECT_TRUE(isLink(root + "ab"));
    EXPECT_TRUE(logLines().contains("Error: Folder " + root + "ab/ is a symbolic link, which is not followed"))
        << logLines().join('\n').toStdString();
    EXPECT_TRUE(server.events("CONNECT").isEmpty());
}

// The staging folder in the program folder is a link: nothing is deleted in
// its target and no page is written there.
TEST_F(PlantedLinkPass, ALinkAtTheStagingFolderIsRefused)
{
    const Target target(path("private"));
    ASSERT_TRUE(QFile::link(target.folder, programDir() + "ab"));
    TZUNMainForm& f = ready();
    f.PublishNow();

    EXPECT_EQ(f.lastPassEnd(), PassEnd::StepFailed);
    EXPECT_TRUE(target.untouched()) << filesIn(target.folder).join(' ').toStdString();
    EXPECT_TRUE(logLines().contains("Error: Folder " + programDir() + "ab/ is a symbolic link, which is not followed"))
        << logLines().join('\n').toStdString();
}

// Links at file names inside the user's folder are replaced by the pages or
// removed as stale files; what they pointed at stays as it was. A root that
// is itself a link is the user's own choice and is followed.
TEST_F(PlantedLinkPass, LinksAtFileNamesAreReplacedAndALinkedRootIsFollowed)
{
    const Target target(path("private"));
    const QString realRoot = path("share");
    QDir().mkpath(realRoot + "/ab");
    ASSERT_TRUE(QFile::link(target.folder + "/pw_today.htm", realRoot + "/ab/pw_today.htm"));
    ASSERT_TRUE(QFile::link(target.folder + "/letter.txt", realRoot + "/ab/pw_1999-01-01.htm"));
    const QString root = path("server");
    ASSERT_TRUE(QFile::link(realRoot, root));
    TZUNMainForm& f = ready();
    useFileServer(f, root + "/");
    f.PublishNow();

    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_TRUE(target.untouched()) << filesIn(target.folder).join(' ').toStdString();
    EXPECT_EQ(filesIn(realRoot + "/ab"), expectedUserFolder());
    EXPECT_FALSE(isLink(realRoot + "/ab/pw_today.htm"));
    EXPECT_EQ(readFile(realRoot + "/ab/pw_today.htm"), readFile(staging() + "pw_today.htm"));
    EXPECT_EQ(readFile(realRoot + "/index.htm"), readFile(programDir() + "zun/index.htm"));
}
