/*
 * Checks the settings as they stand in the controls and leads the user to the first one at fault.
 * A profile is built from the form, the profile rules name a faulty field, and that name is mapped
 * to a tab and a control, which are then shown with the message.
 */
#include "gui/profile/SettingsValidation.h"

#include "base/Dialogs.h"
#include "gui/mainform/TZUNMainForm.h"
#include "gui/profile/ProfileBindings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

SettingsFault settingsFaultOf(const TZUNMainForm& form, const ProfileFault& fault)
{
    // The table is built on each call because its pointers belong to the form passed in.
    const struct {
        const char* field;
        QWidget* tab;
        QWidget* control;
    } places[] = {
        { "FTPHostName", form.TabSheetTCPIP, form.edHostName },
        { "FTPUserName", form.TabSheetTCPIP, form.edUserName },
        { "FTPPassword", form.TabSheetTCPIP, form.edPassword },
        { "ProxyAddress", form.TabSheetTCPIP, form.edProxy },
    };
    for (const auto& place : places)
        if (fault.field == QLatin1String(place.field))
            return SettingsFault { place.tab, fault.message, place.control };
    // A field without a row above lands on the initials, so a rule for another field needs its own
    // row.
    return SettingsFault { form.TabSheetUser, fault.message, form.edInitials };
}

std::optional<SettingsFault> findSettingsFault(const TZUNMainForm& form, ValidationScope scope)
{
    const std::optional<ProfileFault> fault = findProfileFault(profileOf(form), scope);
    if (!fault)
        return std::nullopt;
    return settingsFaultOf(form, *fault);
}

void showSettingsFault(TZUNMainForm& form, const SettingsFault& fault)
{
    // The tab comes first so that the field is in view behind the message.
    form.PageControl->setCurrentWidget(fault.tab);
    dialogs().showMessage(fault.message);
    fault.field->setFocus();
}

bool validateSettings(TZUNMainForm& form, ValidationScope scope)
{
    const std::optional<SettingsFault> fault = findSettingsFault(form, scope);
    if (!fault)
        return true;
    showSettingsFault(form, *fault);
    return false;
}
