// Passes that copy the set to a file-server folder, and the preview command.
#include "settings/ProgramValues.h"

#include <QAction>
#include <QToolButton>

#include "PublishFixture.h"
#include "QtPrinters.h"

using namespace publishtest;

namespace {

using FileServerPass = PublishFixture;

// Keeps the log's order, so a caller can compare the whole list and thereby also check that no
// further exception line was written.
QStringList exceptionLines()
{
    QStringList found;
    for (const QString& line : logLines())
        if (line.contains("ExceptionLocation"))
            found.append(line);
    return found;
}

} // namespace

TEST_F(FileServerPass, TwoUsersShareTheRootEachFillsOnlyItsOwnFolder)
{
    const QString root = path("server/");
    writeFile(root + "notes.txt", "the server's own file");
    TZUNMainForm& f = ready();
    useFileServer(f, root);
    f.PublishNow();
    // Taken while the initials are still the first user's; the check after the second pass then
    // shows that the pass left the file names in "ab" as they were.
    const QStringList first = expectedUserFolder();

    f.edInitials->setText("cd");
    f.PublishNow();
    EXPECT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_EQ(filesIn(root + "ab"), first);
    // The staged files of "cd" are the expected copy, plus an index.htm if staging has none. The
    // append puts that name last, so the sort is needed before the ordered comparison with
    // filesIn.
    QStringList second = filesIn(programDir() + "cd");
    if (!second.contains("index.htm"))
        second.append("index.htm");
    second.sort();
    EXPECT_EQ(filesIn(root + "cd"), second);
    // Only files directly in the root are listed, so the folders "ab" and "cd" do not show up
    // here.
    EXPECT_EQ(filesIn(root), (QStringList { "index.htm", "notes.txt" }));
    // The two index pages have different sources: the root's comes from "zun", the one in the
    // user's folder from "zunlocal".
    EXPECT_EQ(readFile(root + "index.htm"), readFile(programDir() + "zun/index.htm"));
    EXPECT_EQ(readFile(root + "cd/index.htm"), readFile(programDir() + "zunlocal/index.htm"));
    EXPECT_TRUE(scripted.shown().isEmpty());
}

TEST_F(FileServerPass, APageThatLeftTheRangeDisappearsFromTheUsersFolder)
{
    const QString root = path("server/");
    // No page of the current set has this name, so the copy alone would never overwrite it; the
    // pass has to delete it.
    writeFile(root + "ab/pw_1999-01-01.htm", "a day long gone");
    writeFile(root + "ab/sub/kept.htm", "a subfolder stays");
    TZUNMainForm& f = ready();
    useFileServer(f, root);
    f.PublishNow();
    EXPECT_FALSE(QFileInfo::exists(root + "ab/pw_1999-01-01.htm"));
    EXPECT_TRUE(QFileInfo::exists(root + "ab/sub/kept.htm"));
    EXPECT_EQ(filesIn(root + "ab"), expectedUserFolder());
    EXPECT_EQ(StepMarker, 10);
}

TEST_F(FileServerPass, RelativeRootLiesInTheProgramFolder)
{
    TZUNMainForm& f = ready();
    useFileServer(f, "intranet/");
    f.UploadPreview->setChecked(true);
    f.PublishNow();
    // A root without a leading slash is resolved against the program folder, and the preview opens
    // the root's index page, not the one in "ab".
    EXPECT_EQ(filesIn(programDir() + "intranet/ab"), expectedUserFolder());
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl::fromLocalFile(programDir() + "intranet/index.htm") });
}

// The user's folder cannot be made (a file stands in its place): the first copy
// fails, the copier asks, Cancel ends the pass before any FTP upload.
TEST_F(FileServerPass, CancelInTheCopiersDialogEndsThePassWithoutFtp)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QString root = path("server/");
    writeFile(root + "ab", "a file where the user's folder must be");
    TZUNMainForm& f = ready();
    useFileServer(f, root);
    useFtp(f, server);
    f.UploadPreview->setChecked(true);
    f.PublishNow();

    EXPECT_EQ(f.lastPassEnd(), PassEnd::FileServerFailed);
    EXPECT_EQ(exceptionLines(), QStringList { "Error: ExceptionLocation : #8" });
    // An ASSERT, because the lines below index both entries: first the copier's question, then the
    // error message.
    ASSERT_EQ(scripted.shown().size(), 2);
    EXPECT_EQ(scripted.shown()[0].kind, "cancel-retry-ignore");
    EXPECT_TRUE(scripted.shown()[1].text.startsWith("Der skete en fejl under kopiering af filen "));
    EXPECT_TRUE(server.events("CONNECT").isEmpty());
    // The file-server preview opens even so; the FTP one never.
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl::fromLocalFile(root + "index.htm") });
    EXPECT_FALSE(f.FPublishing);
}

TEST_F(FileServerPass, BothTargetsThePreviewOfTheFileServerComesBeforeTheUpload)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QString root = path("server/");
    TZUNMainForm& f = ready();
    useFileServer(f, root);
    useFtp(f, server);
    f.UploadPreview->setChecked(true);
    // -1 means that no preview has opened yet. The hook replaces it once, so the second preview,
    // after the upload, cannot overwrite the count.
    int storesAtFirstPreview = -1;
    struct OrderingLauncher : BrowserLauncher {
        // A local struct cannot use the test's local variables, so the lambda that captures them
        // is handed in through this member.
        std::function<void(const QUrl&)> hook;
        void open(const QUrl& url) override { hook(url); }
    } launcher;
    launcher.hook = [&](const QUrl& url) {
        if (storesAtFirstPreview < 0)
            storesAtFirstPreview = int(server.events("STOR").size());
        // Passed on to the fixture's launcher, whose list is checked below for the order of both
        // previews.
        browser.open(url);
    };
    setBrowserLauncher(&launcher);
    f.PublishNow();
    EXPECT_EQ(storesAtFirstPreview, 0);
    EXPECT_EQ(
        browser.opened(), (QList<QUrl> { QUrl::fromLocalFile(root + "index.htm"), QUrl("http://127.0.0.1/zun") }));
    EXPECT_EQ(f.panelText(0), "Upload successful");
    // The launcher is a local object, so the fixture's own must be back in place before the test
    // returns. The checks above are EXPECTs, which carry on to this line after a failure.
    setBrowserLauncher(&browser);
}

TEST_F(FileServerPass, PreviewWritesTheSetAndOpensTheTodayPageOnly)
{
    FtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QString root = path("server/");
    TZUNMainForm& f = ready();
    useFileServer(f, root);
    useFtp(f, server);
    // A completed pass leaves 10 here, as an earlier test checks, so an unchanged 42 shows that
    // the preview does not set the marker.
    StepMarker = 42;
    f.SpeedButtonBrowseLocal->click();
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl::fromLocalFile(staging() + "pw_today.htm") });
    EXPECT_TRUE(filesIn(staging()).contains("webtoday.gif"));
    EXPECT_TRUE(filesIn(staging()).contains("pw_contacts.htm"));
    EXPECT_EQ(StepMarker, 42);
    // Nothing in this test creates the root, so its absence proves that no copy was made.
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(server.events("CONNECT").isEmpty());

    // With no web password the page is "_today.htm".
    browser.clear();
    f.WebPassword->clear();
    // The menu entry is used here and the button above, so both ways to the preview are covered.
    f.PreviewMenu->trigger();
    EXPECT_EQ(browser.opened(), QList<QUrl> { QUrl::fromLocalFile(staging() + "_today.htm") });
}
