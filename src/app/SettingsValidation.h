#pragma once

#include <QString>
#include <optional>

class TZUNMainForm;
class QWidget;

// The settings rules that keep placeholders from being published.
enum class ValidationScope {
    AllRules, // the scheduler: initials, then the server rules
    ServerRules, // the publish pass: the server rules only
};

struct SettingsFault {
    QWidget* tab = nullptr; // brought to the front
    QString message; // shown in a message box
    QWidget* field = nullptr; // given the focus
};

// The first rule that fails, in order; nothing when all pass. The server rules
// apply only while "Upload" is checked; empty fields pass every rule.
std::optional<SettingsFault> findSettingsFault(const TZUNMainForm& form, ValidationScope scope);

// Checks the rules; at the first that fails, its tab becomes the active one,
// its message is shown, its field gets the focus, and false is returned.
bool validateSettings(TZUNMainForm& form, ValidationScope scope);
