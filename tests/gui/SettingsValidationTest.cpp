/*
 * Runs validateSettings() over a table of settings, once in each scope, and checks its return
 * value, the message shown, the tab brought forward and the widget given the focus. A row starts
 * from settings that pass and changes only what it is about, and its two expected fields name the
 * rule that should stop each scope. One form serves the whole table, so before each call every
 * input is written again, the tab and focus are put back and the recorded boxes are cleared.
 */
#include "gui/profile/SettingsValidation.h"
#include "settings/ProgramValues.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "MainFormFixture.h"
#include "QtPrinters.h"

namespace {

// The defaults pass every rule in both scopes, so a row that fails does so through its own change.
struct Settings {
    QString initials = "fs";
    bool upload = true;
    QString host = "ftp.example.org";
    QString user = "jane";
    QString password = "secret";
    bool useProxy = false;
    QString proxy = "10.0.0.1";
};

// The rule expected to fail; None stands for settings that pass.
enum Field { None, Initials, Host, User, Password, Proxy };

// None gives an empty string, but the loop below never asks for it: it moves on before comparing
// messages.
QString messageOf(Field field)
{
    switch (field) {
    case Initials:
        return "Please type your initials";
    case Host:
        return "Please type a valid FTP Host Address";
    case User:
        return "Please type a valid FTP site User name";
    case Password:
        return "Please type a valid FTP site Password";
    case Proxy:
        return "Please type a valid Proxy server address";
    case None:
        break;
    }
    return {};
}

using SettingsValidation = MainFormFixture;

} // namespace

TEST_F(SettingsValidation, RulesInOrderWithMessageTabAndFocus)
{
    TZUNMainForm& f = startQuietly();
    f.show();
    // Maps a rule to the input that must hold the focus after it fails.
    const auto fieldOf = [&f](Field field) -> QWidget* {
        switch (field) {
        case Initials:
            return f.edInitials;
        case Host:
            return f.edHostName;
        case User:
            return f.edUserName;
        case Password:
            return f.edPassword;
        case Proxy:
            return f.edProxy;
        case None:
            return nullptr;
        }
        return nullptr;
    };
    // Applies the change to a fresh Settings, so no row inherits another row's edits.
    const auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    // The two expected columns differ only in the rows with placeholder initials, because the
    // server scope does not look at the initials.
    const struct {
        const char* what;
        Settings settings;
        Field all; // the scheduler's five rules
        Field server; // the publish pass's four
    } cases[] = {
        { "all filled in", Settings {}, None, None },
        { "placeholder initials", with([](Settings& s) { s.initials = "default"; }), Initials, None },
        { "initials in capitals", with([](Settings& s) { s.initials = "DEFAULT"; }), Initials, None },
        { "initials first", with([](Settings& s) {
             // Two rules are broken at once. The full scope must stop at the initials and report
             // nothing about the host; the server scope gets as far as the host.
             s.initials = "default";
             s.host = PlaceholderHost;
         }),
            Initials, Host },
        { "placeholder host", with([](Settings& s) { s.host = PlaceholderHost; }), Host, Host },
        { "placeholder host in capitals", with([](Settings& s) { s.host = PlaceholderHost.toUpper(); }), Host, Host },
        { "placeholder user", with([](Settings& s) { s.user = "UserName"; }), User, User },
        { "user in lower case passes", with([](Settings& s) { s.user = "username"; }), None, None },
        { "placeholder password", with([](Settings& s) { s.password = "Password"; }), Password, Password },
        { "password in lower case passes", with([](Settings& s) { s.password = "password"; }), None, None },
        { "placeholder proxy", with([](Settings& s) {
             // The flag matters as much as the address: the next row has the same address with the
             // proxy off, and passes.
             s.useProxy = true;
             s.proxy = "000.000.000.000";
         }),
            Proxy, Proxy },
        { "placeholder proxy unused", with([](Settings& s) { s.proxy = "000.000.000.000"; }), None, None },
        { "upload off skips the server rules", with([](Settings& s) {
             s.upload = false;
             s.host = PlaceholderHost;
             s.user = "UserName";
             s.password = "Password";
         }),
            None, None },
        { "empty fields pass", with([](Settings& s) {
             // The rules look for placeholder texts, not for missing ones. The proxy is switched
             // on here so that its empty address is really put to the test.
             s.initials = "";
             s.host = "";
             s.user = "";
             s.password = "";
             s.useProxy = true;
             s.proxy = "";
         }),
            None, None },
    };
    for (const auto& c : cases) {
        for (ValidationScope scope : { ValidationScope::AllRules, ValidationScope::ServerRules }) {
            const Field expected = scope == ValidationScope::AllRules ? c.all : c.server;
            f.edInitials->setText(c.settings.initials);
            f.Upload->setChecked(c.settings.upload);
            f.edHostName->setText(c.settings.host);
            f.edUserName->setText(c.settings.user);
            f.edPassword->setText(c.settings.password);
            f.UseProxy->setChecked(c.settings.useProxy);
            f.edProxy->setText(c.settings.proxy);
            // Neither this tab nor this button is an expected outcome of a failure, so a tab or
            // focus left over from the previous run cannot satisfy the checks.
            f.PageControl->setCurrentWidget(f.TabSheetSettings);
            f.SpeedButtonPublishFTP->setFocus();
            // Cleared after the inputs are set, so that only what validateSettings() itself shows
            // is counted.
            scripted.clear();

            const bool passed = validateSettings(f, scope);
            const std::string label
                = std::string(c.what) + (scope == ValidationScope::AllRules ? " (all)" : " (server)");
            EXPECT_EQ(passed, expected == None) << label;
            if (expected == None) {
                EXPECT_TRUE(scripted.shown().isEmpty()) << label;
                EXPECT_EQ(f.PageControl->currentWidget(), f.TabSheetSettings) << label;
                continue;
            }
            // The whole list is compared, so a second message after the first failure would fail
            // the test too.
            EXPECT_EQ(scripted.messages(), QStringList { messageOf(expected) }) << label;
            EXPECT_EQ(f.PageControl->currentWidget(), expected == Initials ? f.TabSheetUser : f.TabSheetTCPIP) << label;
            // Asks the form for its own focus child, which Qt keeps even when the window is not
            // the active one.
            EXPECT_EQ(f.focusWidget(), fieldOf(expected)) << label;
        }
    }
}
