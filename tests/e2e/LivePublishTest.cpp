// Whole publish passes of the window reading the calendar from a real Radicale
// on loopback, compared with passes over the same data as files in a folder.
#include "base/Log.h"
#include "gui/tabs/CalendarSourceGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QRadioButton>

#include "PublishFixture.h"
#include "QtPrinters.h"
#include "settings/TempHome.h"
#include "support/LiveFixture.h"
#include "support/RadicaleTestServer.h"

using namespace publishtest;

namespace {

class LivePublish : public PublishFixture {
protected:
    void SetUp() override
    {
        PublishFixture::SetUp();
        // 4 January 2027, 08:00: the fixture's entries lie ahead.
        setClockForTesting([] { return encodeDateTime(2027, 1, 4, 8, 0, 0); });
        livefixture::writeFolder(path("outlook"));
    }

    TZUNMainForm& readyFor(const RadicaleTestServer& server, const QString& password)
    {
        TZUNMainForm& f = ready();
        f.DayDuration->setValue(14);
        CalendarSourceGroup& g = *f.SourceGroup;
        g.ServerSource->setChecked(true);
        g.edSourceServer->setText(server.rootUrl() + "/");
        g.edSourceUserName->setText(server.user());
        g.edSourcePassword->setText(password);
        return f;
    }

    // Every staged file with its bytes.
    std::map<QString, QByteArray> stagedFiles() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : filesIn(staging()))
            files[name] = readFile(staging() + name);
        return files;
    }

    // The names of the files that differ or are missing on one side.
    static QStringList differences(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
    {
        QStringList names;
        for (const auto& [name, bytes] : a)
            if (!b.count(name) || b.at(name) != bytes)
                names.append(name);
        for (const auto& [name, bytes] : b)
            if (!a.count(name))
                names.append(name);
        return names;
    }

    TempHome home; // the source's cache goes to $XDG_CACHE_HOME
};

} // namespace

// The pages published from the server are those of the same data as files,
// with "Show every occurrence" off and on, and with private entries shown as
// busy. Where no mail account is found, the titles carry the principal's name.
TEST_F(LivePublish, PagesFromTheServerAreThePagesFromTheFolder)
{
    RadicaleTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    ASSERT_TRUE(livefixture::seed(server)) << server.errorText().toStdString();

    const struct {
        const char* name;
        bool every;
        int privateEntries;
    } cases[] = {
        { "as the search finds them", false, 0 },
        { "every occurrence", true, 0 },
        { "every occurrence, private ones as busy", true, 1 },
    };
    std::map<bool, int> pagesWithTheSeries;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool every = c.every;
        TZUNMainForm& f = ready();
        f.DayDuration->setValue(14);
        f.ShowAllOccurrences->setChecked(every);
        f.PrivateEntries->setCurrentIndex(c.privateEntries);
        f.FMailDisplayName = "Alice Arden";
        f.FMailAddress = "alice@example.org";
        f.PublishNow();
        ASSERT_EQ(f.lastPassEnd(), PassEnd::Normal);
        const std::map<QString, QByteArray> fromFolder = stagedFiles();
        QByteArray all;
        for (const auto& [name, bytes] : fromFolder) {
            all += bytes;
            if (c.privateEntries == 0)
                pagesWithTheSeries[every] += bytes.contains("Team meeting") ? 1 : 0;
        }
        for (const char* text : { "Team meeting", "Holiday", "Berg", "Lind", "Ek &amp; Son" })
            EXPECT_TRUE(all.contains(text)) << text;
        EXPECT_EQ(all.contains("Doctor"), c.privateEntries == 0);
        EXPECT_FALSE(all.contains("Long ago"));
        EXPECT_TRUE(fromFolder.at("pw_today.htm").contains("Alice Arden"));
        form.reset();

        TZUNMainForm& live = readyFor(server, server.password());
        live.ShowAllOccurrences->setChecked(every);
        live.PrivateEntries->setCurrentIndex(c.privateEntries);
        live.FMailDisplayName.clear();
        live.FMailAddress.clear();
        QDir(live.sourceCacheFolder()).removeRecursively();
        const int reportsBefore = server.requestCount("REPORT");
        live.PublishNow();
        ASSERT_EQ(live.lastPassEnd(), PassEnd::Normal) << logLines().join('\n').toStdString();
        EXPECT_EQ(server.requestCount("REPORT"), reportsBefore + 2);
        EXPECT_EQ(differences(fromFolder, stagedFiles()), QStringList());
        // The reading is over, and the progress panel does not say otherwise.
        EXPECT_FALSE(live.panelText(1).startsWith("Reading")) << live.panelText(1).toStdString();

        // Unchanged on the server: the next pass asks for the tags alone and publishes the same.
        live.PublishNow();
        EXPECT_EQ(live.lastPassEnd(), PassEnd::Normal);
        EXPECT_EQ(server.requestCount("REPORT"), reportsBefore + 2);
        EXPECT_EQ(differences(fromFolder, stagedFiles()), QStringList());
        form.reset();
    }
    // The weekly series stands on more day pages with every occurrence.
    EXPECT_GT(pagesWithTheSeries[true], pagesWithTheSeries[false]);
}

// A refused login or a server that is gone ends the pass before the staging
// folder is emptied and before anything is uploaded, and says why.
TEST_F(LivePublish, AnUnreadableServerLeavesTheStagedAndUploadedPagesAsTheyWere)
{
    RadicaleTestServer radicale;
    ASSERT_TRUE(radicale.isRunning()) << radicale.errorText().toStdString();
    ASSERT_TRUE(livefixture::seed(radicale)) << radicale.errorText().toStdString();
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.isRunning()) << ftp.errorText().toStdString();

    TZUNMainForm& f = readyFor(radicale, radicale.password());
    useFtp(f, ftp);
    f.PublishNow();
    ASSERT_EQ(f.lastPassEnd(), PassEnd::Normal) << logLines().join('\n').toStdString();
    const std::map<QString, QByteArray> staged = stagedFiles();
    const QStringList uploaded = ftp.remoteTree();
    ASSERT_FALSE(uploaded.isEmpty());
    const int logins = ftp.loginCount();
    const QString server = radicale.rootUrl();

    const struct {
        const char* name;
        std::function<void()> change;
        QString reason;
    } cases[] = {
        { "wrong password", [&] { f.SourceGroup->edSourcePassword->setText("not it"); },
            "The calendar server " + server + " refused the login (HTTP 401)" },
        { "server stopped", [&] { radicale.stop(); }, "The calendar server " + server + " cannot be reached" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        QFile::remove(LogFile);
        f.PublishNow();
        EXPECT_EQ(f.lastPassEnd(), PassEnd::SourceFailed);
        EXPECT_EQ(differences(staged, stagedFiles()), QStringList());
        EXPECT_EQ(ftp.remoteTree(), uploaded);
        EXPECT_EQ(ftp.loginCount(), logins);
        const QString said = "Calendar source not read: " + c.reason;
        EXPECT_TRUE(f.panelText(0).startsWith(said)) << f.panelText(0).toStdString();
        // The narrow panel cuts the reason; its tip holds it whole. The reading is over.
        EXPECT_EQ(f.StatusPanel0->toolTip(), f.panelText(0));
        EXPECT_EQ(f.panelText(1), "");
        ASSERT_EQ(logLines().size(), 1) << logLines().join('\n').toStdString();
        EXPECT_TRUE(logLines()[0].startsWith("Error: " + said)) << logLines()[0].toStdString();
        EXPECT_FALSE(logLines()[0].contains("not it"));
        EXPECT_TRUE(scripted.shown().isEmpty());
    }
}

// "Calendar files in a folder" with a folder named reads that folder; one
// that cannot be read ends the pass as a server that cannot be read does.
TEST_F(LivePublish, AFolderNamedIsReadInPlaceOfTheDataFolder)
{
    TZUNMainForm& f = ready();
    f.DayDuration->setValue(14);
    f.PublishNow();
    ASSERT_EQ(f.lastPassEnd(), PassEnd::Normal);
    const std::map<QString, QByteArray> fromDataFolder = stagedFiles();

    // The data folder now holds another calendar; the folder named holds the fixture.
    livefixture::writeFolder(path("elsewhere"));
    writeFile(path("outlook/calendar.ics"), "");
    writeFile(path("outlook/contacts.vcf"), "");
    f.SourceGroup->edCalendarFolder->setText(path("elsewhere"));
    f.PublishNow();
    ASSERT_EQ(f.lastPassEnd(), PassEnd::Normal);
    EXPECT_EQ(differences(fromDataFolder, stagedFiles()), QStringList());

    // A file where the folder should be.
    f.SourceGroup->edCalendarFolder->setText(path("elsewhere/calendar.ics"));
    f.PublishNow();
    EXPECT_EQ(f.lastPassEnd(), PassEnd::SourceFailed);
    EXPECT_EQ(differences(fromDataFolder, stagedFiles()), QStringList());
    EXPECT_EQ(f.panelText(0),
        "Calendar source not read: The calendar folder " + path("elsewhere/calendar.ics") + " cannot be read");
}
