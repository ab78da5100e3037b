/*
 * Finds settings that still hold their start placeholders and leads the user to the first one.
 * findSettingsFault only reads the form and returns a tab, message and field; validateSettings
 * acts on that result. The order of the tests decides which fault is reported when there are
 * several.
 */
#include "app/SettingsValidation.h"

#include "app/ProgramValues.h"
#include "app/TZUNMainForm.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

std::optional<SettingsFault> findSettingsFault(const TZUNMainForm& form, ValidationScope scope)
{
    if (scope == ValidationScope::AllRules && form.edInitials->text().toLower() == QLatin1String("default"))
        return SettingsFault { form.TabSheetUser, QStringLiteral("Please type your initials"), form.edInitials };
    // Without FTP upload none of the tests below matter, the proxy's included.
    if (!form.Upload->isChecked())
        return std::nullopt;
    // The host is compared without regard to case; the user name, password and proxy below must
    // match their placeholders exactly.
    if (form.edHostName->text().toLower() == PlaceholderHost.toLower())
        return SettingsFault { form.TabSheetTCPIP, QStringLiteral("Please type a valid FTP Host Address"),
            form.edHostName };
    if (form.edUserName->text() == QLatin1String("UserName"))
        return SettingsFault { form.TabSheetTCPIP, QStringLiteral("Please type a valid FTP site User name"),
            form.edUserName };
    if (form.edPassword->text() == QLatin1String("Password"))
        return SettingsFault { form.TabSheetTCPIP, QStringLiteral("Please type a valid FTP site Password"),
            form.edPassword };
    if (form.UseProxy->isChecked() && form.edProxy->text() == QLatin1String("000.000.000.000"))
        return SettingsFault { form.TabSheetTCPIP, QStringLiteral("Please type a valid Proxy server address"),
            form.edProxy };
    return std::nullopt;
}

bool validateSettings(TZUNMainForm& form, ValidationScope scope)
{
    const std::optional<SettingsFault> fault = findSettingsFault(form, scope);
    if (!fault)
        return true;
    // The tab comes forward before the message, so the field is in view while the user reads about
    // it and when it gets the focus.
    form.PageControl->setCurrentWidget(fault->tab);
    dialogs().showMessage(fault->message);
    fault->field->setFocus();
    return false;
}
