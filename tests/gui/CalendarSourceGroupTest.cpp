// The "Source" group of the "Calendar" tab: its controls, "Find calendars"
// against a real Radicale, and its values in the stored profile.
#include "gui/tabs/CalendarSourceGroup.h"
#include "settings/DataProtection.h"
#include "settings/registry/RegistryKey.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "QtPrinters.h"
#include "gui/MainFormFixture.h"
#include "settings/ProfileHive.h"
#include "settings/TempHome.h"
#include "support/LiveFixture.h"
#include "support/RadicaleTestServer.h"

namespace {

// The last part must equal the initials that SetUp() types. If the two differ, stored() opens
// another key and returns nullopt, and the checks that a value is absent would pass without
// proving anything.
const QString kProfileKey = "Software\\Brambleton\\Vellora\\Profile\\fs";

class CalendarSourceGroupTest : public MainFormFixture {
protected:
    // The form is filled with the initials only and no profile is loaded, so each test starts from
    // the values a new window has until it loads or saves one itself.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        form = std::make_unique<TZUNMainForm>(setup());
        form->edInitials->setText("fs");
    }
    // Refers into the fixture's own window. The group of a window made by loadedWindow() is a
    // different object, so changes made through g() reach it only by way of SaveProfile().
    CalendarSourceGroup& g() { return *form->SourceGroup; }
    QString hivePath() const { return path("program/registry/HKLM.reg"); }
    // Opens the hive file anew at each call, so it tells what SaveProfile() left on disk and not
    // what the window holds. nullopt stands for a missing key as well as a missing value.
    std::optional<RegistryValue> stored(const QString& name) const
    {
        const auto k = RegistryKey::open(RegistryHive("HKEY_LOCAL_MACHINE", hivePath()), kProfileKey);
        return k ? k->value(name) : std::nullopt;
    }
    // Plays the restart: a second window over the same setup() reads the profile back while the
    // first stays open. The caller owns it, and its SourceGroup lives no longer than the window.
    std::unique_ptr<TZUNMainForm> loadedWindow() const
    {
        auto next = std::make_unique<TZUNMainForm>(setup());
        next->LoadProfile("fs");
        return next;
    }
    // Flattens the group into ten strings in a fixed order, which the tests rely on by position: 0
    // is the kind as a number, 2 the calendar address, 6 the password. The two lists give their
    // addresses, not the names on display, so a comparison does not depend on an earlier search.
    static QStringList shown(CalendarSourceGroup& s)
    {
        return { QString::number(int(s.kind())), s.edCalendarFolder->text(), s.edCalendarAddress->text(),
            s.edContactsAddress->text(), s.edSourceServer->text(), s.edSourceUserName->text(),
            s.edSourcePassword->text(), s.calendarHref(), s.addressBookHref(), s.edSourceCAFile->text() };
    }

    // As a member it is constructed before SetUp() runs, and so is in place when the first window
    // is created.
    TempHome home;
};

} // namespace

// Each choice enables its own fields; the folder is the choice a window starts with.
TEST_F(CalendarSourceGroupTest, EachChoiceEnablesItsFields)
{
    EXPECT_EQ(g().title(), "Source");
    EXPECT_EQ(g().FolderSource->text(), "Calendar files in a folder");
    EXPECT_EQ(g().AddressSource->text(), "iCalendar address");
    EXPECT_EQ(g().ServerSource->text(), "CalDAV / CardDAV server");
    EXPECT_EQ(g().FindCalendars->text(), "Find calendars");
    EXPECT_EQ(g().edSourcePassword->echoMode(), QLineEdit::Password);
    // The login column is apart from the server column because user name, password and CA file
    // serve two choices: an iCalendar address may need them as much as a server does.
    const struct {
        QRadioButton* choice;
        CalendarSourceKind kind;
        bool folder, address, server, login;
    } cases[] = {
        { g().FolderSource, CalendarSourceKind::Folder, true, false, false, false },
        { g().AddressSource, CalendarSourceKind::Address, false, true, false, true },
        { g().ServerSource, CalendarSourceKind::CalDav, false, false, true, true },
    };
    // Has to come before the loop: its first row clicks the folder choice, after which the kind
    // would be Folder whatever the window had started with.
    EXPECT_EQ(g().kind(), CalendarSourceKind::Folder);
    for (const auto& c : cases) {
        c.choice->click();
        EXPECT_EQ(g().kind(), c.kind);
        EXPECT_EQ(g().edCalendarFolder->isEnabled(), c.folder);
        EXPECT_EQ(g().BrowseCalendarFolder->isEnabled(), c.folder);
        EXPECT_EQ(g().edCalendarAddress->isEnabled(), c.address);
        EXPECT_EQ(g().edContactsAddress->isEnabled(), c.address);
        EXPECT_EQ(g().edSourceServer->isEnabled(), c.server);
        EXPECT_EQ(g().FindCalendars->isEnabled(), c.server);
        EXPECT_EQ(g().SourceCalendar->isEnabled(), c.server);
        EXPECT_EQ(g().SourceAddressBook->isEnabled(), c.server);
        EXPECT_EQ(g().edSourceUserName->isEnabled(), c.login);
        EXPECT_EQ(g().edSourcePassword->isEnabled(), c.login);
        EXPECT_EQ(g().edSourceCAFile->isEnabled(), c.login);
        EXPECT_EQ(g().BrowseSourceCAFile->isEnabled(), c.login);
    }
}

// Without the plugin's package no one is offered this computer's calendars;
// a profile that chose them keeps its choice, shown with the reason its
// passes fail, and stores it unchanged.
TEST_F(CalendarSourceGroupTest, WithoutItsPluginTheDesktopChoiceIsOfferedToNoOne)
{
    // The premise of the whole test. With a desktop service present the choice would be on offer,
    // so the test stops here instead of failing line by line.
    ASSERT_EQ(desktopCalendarService(), nullptr);
    EXPECT_EQ(g().DesktopSource->text(), "This computer's calendars (Evolution Data Server)");
    // The window is never shown here, so isVisible() would be false for every control.
    // isVisibleTo() asks whether the button would appear if the group did.
    EXPECT_FALSE(g().DesktopSource->isVisibleTo(&g()));
    EXPECT_FALSE(g().lbDesktopSource->isVisibleTo(&g()));

    // setKind() takes the stored number, which lets the test choose a kind whose button cannot be
    // clicked.
    g().setKind(int(CalendarSourceKind::Desktop));
    g().setCalendarHref("1f0c7e2a-team");
    form->SaveProfile();
    EXPECT_EQ(stored("CalendarSource")->integer, 3);
    EXPECT_EQ(stored("SourceCalendar")->text, "1f0c7e2a-team");
    const std::unique_ptr<TZUNMainForm> loaded = loadedWindow();
    CalendarSourceGroup& h = *loaded->SourceGroup;
    EXPECT_EQ(h.kind(), CalendarSourceKind::Desktop);
    EXPECT_TRUE(h.DesktopSource->isVisibleTo(&h));
    EXPECT_EQ(h.lbDesktopSource->text(), "Not installed: the package vellora-eds adds this choice");
    EXPECT_EQ(h.calendarHref(), "1f0c7e2a-team");
    // Listing fails without the service, and the failed attempt must not clear the address: the
    // next save would otherwise lose the user's calendar.
    EXPECT_FALSE(h.showDesktopCalendars());
    EXPECT_EQ(h.calendarHref(), "1f0c7e2a-team");

    // Another choice made, it is offered no more.
    h.FolderSource->click();
    EXPECT_FALSE(h.DesktopSource->isVisibleTo(&h));
}

// The page titles name the person: the mail account's name, else the CalDAV
// account's (none here), else the live source's user name; never "()".
TEST_F(CalendarSourceGroupTest, PageTitlesFallBackToTheSourcesUserName)
{
    // The folder source has no login, so "anna" left in its field gives no title. " anna " shows
    // that the name is trimmed, and "Anna Berg" that the mail account's name wins over the user
    // name.
    const struct {
        QRadioButton* choice;
        const char* mailName;
        const char* mailAddress;
        const char* user;
        const char* title;
    } cases[] = {
        { g().FolderSource, "", "", "anna", "" },
        { g().AddressSource, "", "", "anna", "anna" },
        { g().ServerSource, "", "", " anna ", "anna" },
        { g().ServerSource, "Anna Berg", "anna@example.org", "anna", "Anna Berg" },
        { g().ServerSource, "", "", "", "" },
    };
    for (const auto& c : cases) {
        c.choice->click();
        // All rows share one window, so the mail fields are set even when empty. Otherwise "Anna
        // Berg" of the fourth row would still be there in the fifth, which expects an empty title.
        form->FMailDisplayName = QString::fromUtf8(c.mailName);
        form->FMailAddress = QString::fromUtf8(c.mailAddress);
        g().edSourceUserName->setText(QString::fromUtf8(c.user));
        EXPECT_EQ(form->pageTitleName(), QString::fromUtf8(c.title)) << c.choice->text().toStdString() << c.user;
    }
}

// The CA file is chosen among PEM files, starting at the one named; cancelled,
// the field keeps what it held.
TEST_F(CalendarSourceGroupTest, TheCaFileIsChosenByBrowsing)
{
    // The browse button is disabled under the folder source, and click() does nothing on a
    // disabled button.
    g().ServerSource->click();
    EXPECT_EQ(g().BrowseSourceCAFile->toolTip(), "Select file");
    g().edSourceCAFile->setText("/etc/ssl/old.pem");
    // One answer is queued for two clicks: the first click uses it up, and the second finds none,
    // which counts as a cancelled dialog.
    scripted.queueFile("/home/fred/own-ca.pem");
    g().BrowseSourceCAFile->click();
    EXPECT_EQ(g().edSourceCAFile->text(), "/home/fred/own-ca.pem");
    ASSERT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(scripted.shown()[0].kind, "file");
    EXPECT_EQ(scripted.shown()[0].caption, "Certificates (CA file)");
    // The recorded text is the starting path, a line break, then the file filters. The path is the
    // one the field held before the click, not the one chosen.
    EXPECT_EQ(scripted.shown()[0].text, "/etc/ssl/old.pem\nPEM files (*.pem *.crt *.cer);;All files (*)");
    g().BrowseSourceCAFile->click();
    EXPECT_EQ(g().edSourceCAFile->text(), "/home/fred/own-ca.pem");
}

// The profile keeps the chosen calendar's address; after a restart it is shown
// by the name "Find calendars" found for it, and by its address where that
// was never found here.
TEST_F(CalendarSourceGroupTest, TheChosenCalendarAndAddressBookShowTheirNamesAfterARestart)
{
    RadicaleTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    ASSERT_TRUE(livefixture::seed(server)) << server.errorText().toStdString();
    g().ServerSource->click();
    g().edSourceServer->setText(server.rootUrl());
    g().edSourceUserName->setText(server.user());
    g().edSourcePassword->setText(server.password());
    // The list is read right after the click with no waiting, so the click must not return before
    // the search has ended.
    g().FindCalendars->click();
    // findText() gives -1 when there is no "Work", which leaves nothing selected. The check on the
    // address below then stops the test before anything is saved.
    g().SourceCalendar->setCurrentIndex(g().SourceCalendar->findText("Work"));
    ASSERT_EQ(g().calendarHref(), "/alice/work/");
    form->SaveProfile();

    // No search is run in this window, so the names it shows can only come from what the first
    // window left behind.
    auto next = loadedWindow();
    EXPECT_EQ(next->SourceGroup->SourceCalendar->currentText(), "Work");
    EXPECT_EQ(next->SourceGroup->calendarHref(), "/alice/work/");
    // The address book was never picked by hand: the search chose the first one, and that choice
    // is saved like any other.
    EXPECT_EQ(next->SourceGroup->SourceAddressBook->currentText(), "People");
    EXPECT_EQ(next->SourceGroup->addressBookHref(), "/alice/people/");
    // The names file is the user's alone, beside the profile's downloads.
    const QFileInfo names(form->sourceCacheFolder() + "/collection-names.json");
    ASSERT_TRUE(names.exists());
    // Masks out everything but reading and writing by group and others, so the owner's own bits do
    // not matter to the result.
    EXPECT_EQ(names.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions {});

    // The profile itself holds just the address. With the names file gone the window has nothing
    // better to show, but the choice is still there.
    ASSERT_TRUE(QFile::remove(names.filePath()));
    next = loadedWindow();
    EXPECT_EQ(next->SourceGroup->SourceCalendar->currentText(), "/alice/work/");
}

// "Find calendars" lists what the server holds, the first of each chosen; a
// refused login is said in a box that names the server alone.
TEST_F(CalendarSourceGroupTest, FindCalendarsListsTheServersCalendarsAndAddressBooks)
{
    RadicaleTestServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    ASSERT_TRUE(livefixture::seed(server)) << server.errorText().toStdString();
    // A second calendar beside the seeded "Work", so that keeping a choice through a new search is
    // tested with something else to fall back to.
    ASSERT_TRUE(server.makeCalendar("/alice/home/", "Home"));

    g().ServerSource->click();
    g().edSourceServer->setText(server.rootUrl());
    g().edSourceUserName->setText(server.user());
    g().edSourcePassword->setText(server.password());
    g().FindCalendars->click();
    EXPECT_TRUE(scripted.shown().isEmpty());
    ASSERT_EQ(g().SourceCalendar->count(), 2);
    QStringList names { g().SourceCalendar->itemText(0), g().SourceCalendar->itemText(1) };
    // Sorted first, since the order in which the server lists its calendars is not part of what is
    // promised.
    names.sort();
    EXPECT_EQ(names, QStringList({ "Home", "Work" }));
    EXPECT_EQ(g().SourceCalendar->currentIndex(), 0);
    ASSERT_EQ(g().SourceAddressBook->count(), 1);
    EXPECT_EQ(g().SourceAddressBook->currentText(), "People");
    EXPECT_EQ(g().addressBookHref(), "/alice/people/");

    // A choice made stays through the next search.
    g().SourceCalendar->setCurrentIndex(g().SourceCalendar->findText("Work"));
    g().FindCalendars->click();
    EXPECT_EQ(g().calendarHref(), "/alice/work/");

    g().edSourcePassword->setText("not it");
    g().FindCalendars->click();
    ASSERT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(scripted.shown()[0].text, "The calendar server " + server.rootUrl() + " refused the login (HTTP 401)");
    // A refused search leaves the earlier lists and choice alone, and the button is usable again,
    // so the password can be corrected and the search repeated.
    EXPECT_EQ(g().calendarHref(), "/alice/work/");
    EXPECT_TRUE(g().FindCalendars->isEnabled());

    // Without a scheme in front, the address is turned down with a message of its own. The record
    // of boxes was not cleared, hence the second entry.
    g().edSourceServer->setText("dav.example.org");
    g().FindCalendars->click();
    ASSERT_EQ(scripted.shown().size(), 2);
    EXPECT_EQ(scripted.shown()[1].text, "The server address is not an http, https or webcal address");
}

// The values go after every older one, the secrets sealed, and load back.
TEST_F(CalendarSourceGroupTest, StoredAfterEveryOtherValueWithTheSecretsSealed)
{
    // Fields of the other sources are filled too, although this choice disables them: setText()
    // works on a disabled field, and the save has to keep the values of every source, not just the
    // chosen one.
    g().ServerSource->setChecked(true);
    g().edCalendarFolder->setText("/srv/calendars/fs");
    g().edCalendarAddress->setText("https://cal.example.org/export/7f3e9a2b-token.ics");
    g().edContactsAddress->setText("https://cal.example.org/export/7f3e9a2b-cards.vcf");
    g().edSourceServer->setText("https://dav.example.org/");
    g().edSourceUserName->setText("fred");
    g().edSourcePassword->setText("s3cret pass");
    g().setCalendarHref("/fred/work/");
    g().setAddressBookHref("/fred/people/");
    g().edSourceCAFile->setText("/etc/vellora/ca.pem");
    // Taken before the save, so that the comparison at the end is with what was typed and not with
    // anything the save may have changed.
    const QStringList expected = shown(g());
    form->SaveProfile();

    // Read as raw bytes because the order of the values and the absence of plain text cannot be
    // seen through stored().
    const QByteArray hive = hiveBytes(hivePath());
    const qsizetype last = hive.indexOf("\"WebPassword\"=");
    ASSERT_GT(last, 0);
    QStringList names;
    // Collects the names from "WebPassword" to the end of the file. In a line starting with
    // "FTPSecurity" the closing quote is at 12, so 11 characters are taken from 1. A section after
    // this profile's would add its names to the list.
    for (const QByteArray& line : hive.mid(last).split('\n'))
        if (line.startsWith('"'))
            names.append(QString::fromUtf8(line.mid(1, line.indexOf('"', 1) - 1)));
    EXPECT_EQ(names,
        QStringList({ "WebPassword", "FTPSecurity", "FTPServerKey", "FTPKeyFile", "FTPConnections",
            "ShowAllOccurrences", "PrivateEntries", "CalendarSource", "CalendarFolder", "CalendarAddress",
            "ContactsAddress", "SourceServer", "SourceUserName", "SourcePassword", "SourceCalendar",
            "SourceAddressBook", "SourceCAFile", "PageStyle", "PublishFeed", "WebAddress" }));
    EXPECT_EQ(stored("CalendarSource")->integer, 2);
    EXPECT_EQ(stored("SourceServer")->text, "https://dav.example.org/");
    // The two addresses are sealed like the password, since an export address can carry a token
    // that is all one needs to read it.
    for (const char* secret : { "CalendarAddress", "ContactsAddress", "SourcePassword" })
        EXPECT_EQ(stored(secret)->kind, RegistryValue::Kind::Binary) << secret;
    // Both addresses contain this piece, so one search covers the two.
    EXPECT_FALSE(hive.contains("7f3e9a2b"));
    EXPECT_FALSE(hive.contains("s3cret"));

    EXPECT_EQ(shown(*loadedWindow()->SourceGroup), expected);
}

// A profile of an earlier version loads with the folder source; one whose
// secrets are plain text loads them and seals them at the next save; back to
// the folder source with every field empty, it is stored as an earlier
// version stored it.
TEST_F(CalendarSourceGroupTest, OlderAndPlainTextProfilesLoad)
{
    // A hive with none of the source's values, written past the program. The window then loads it
    // over whatever it held.
    ASSERT_TRUE(writeHive(hivePath(), hiveText("\"Profiles\"=\"fs\"\r\n", profileSection("fs", kStoredProfileValues))));
    form->LoadProfile("fs");
    EXPECT_EQ(shown(g()), QStringList({ "0", "", "", "", "", "", "", "", "", "" }));
    form->SaveProfile();
    EXPECT_FALSE(stored("CalendarSource")) << "nothing written for a source left as it comes";

    // Here the secrets are plain strings, and the list ends at SourcePassword: the calendar,
    // address book and CA file, which are missing, have to load as empty.
    ASSERT_TRUE(writeHive(hivePath(),
        hiveText("\"Profiles\"=\"fs\"\r\n",
            profileSection("fs",
                kStoredProfileValues
                    + "\"FTPSecurity\"=dword:00000000\r\n"
                      "\"FTPServerKey\"=\"\"\r\n"
                      "\"FTPKeyFile\"=\"\"\r\n"
                      "\"FTPConnections\"=dword:00000002\r\n"
                      "\"ShowAllOccurrences\"=dword:00000000\r\n"
                      "\"PrivateEntries\"=dword:00000000\r\n"
                      "\"CalendarSource\"=dword:00000001\r\n"
                      "\"CalendarFolder\"=\"\"\r\n"
                      "\"CalendarAddress\"=\"webcal://cal.example.org/7f3e9a2b.ics\"\r\n"
                      "\"ContactsAddress\"=\"\"\r\n"
                      "\"SourceServer\"=\"\"\r\n"
                      "\"SourceUserName\"=\"feed\"\r\n"
                      "\"SourcePassword\"=\"plain-pw\"\r\n"))));
    form->LoadProfile("fs");
    EXPECT_EQ(shown(g()),
        QStringList({ "1", "", "webcal://cal.example.org/7f3e9a2b.ics", "", "", "feed", "plain-pw", "", "", "" }));
    form->SaveProfile();
    const QByteArray hive = hiveBytes(hivePath());
    EXPECT_FALSE(hive.contains("7f3e9a2b"));
    EXPECT_FALSE(hive.contains("plain-pw"));
    // Opens the key file next to the hive independently of the window. Getting "plain-pw" back
    // proves that the stored bytes are the sealed password and not merely something unreadable.
    const DataProtection protection(DataProtection::keyFileBeside(hivePath()));
    EXPECT_EQ(protection.unseal(stored("SourcePassword")->bytes), QByteArray("plain-pw"));
    EXPECT_EQ(shown(*loadedWindow()->SourceGroup)[2], "webcal://cal.example.org/7f3e9a2b.ics");

    // Both conditions are needed for the values to be dropped: the folder choice and empty fields.
    // The three cleared here are the ones the profile above had filled.
    g().FolderSource->setChecked(true);
    for (QLineEdit* field : { g().edCalendarAddress, g().edSourceUserName, g().edSourcePassword })
        field->clear();
    form->SaveProfile();
    EXPECT_FALSE(stored("CalendarSource")) << "back as it comes: stored as an earlier version stored it";
    // The previous save had written this value, so the save must remove old values and not just
    // skip writing new ones.
    EXPECT_FALSE(stored("SourcePassword"));
    EXPECT_EQ(loadedWindow()->SourceGroup->kind(), CalendarSourceKind::Folder);
}
