#pragma once

#include "settings/ProfileRules.h"

#include <QString>
#include <optional>

class TZUNMainForm;
class QWidget;

struct SettingsFault {
    QWidget* tab = nullptr; // brought to the front
    QString message; // shown in a message box
    QWidget* field = nullptr; // given the focus
};

// The tab and the control of a profile value at fault.
SettingsFault settingsFaultOf(const TZUNMainForm& form, const ProfileFault& fault);

// The first rule that fails, in order; nothing when all pass. The server rules
// apply only while "Upload" is checked; empty fields pass every rule.
std::optional<SettingsFault> findSettingsFault(const TZUNMainForm& form, ValidationScope scope);

// Brings the fault's tab to the front, shows its message and gives its field the focus.
void showSettingsFault(TZUNMainForm& form, const SettingsFault& fault);

// Checks the rules; at the first that fails, its tab becomes the active one,
// its message is shown, its field gets the focus, and false is returned.
bool validateSettings(TZUNMainForm& form, ValidationScope scope);
