#pragma once

#include "settings/Profile.h"
#include "settings/ProfileValue.h"

#include <functional>
#include <vector>

class TZUNMainForm;

// Which control holds each profile value: one row each, in the store's
// reading order (the table in ProfileBindings.cpp). The store's half of a
// value (its kind, what it reads as when empty or stored before it existed,
// what it is written after) is its row in profileFields() (settings/Profile.h).
//
// A new value is one new row at the end of both tables: its stored name, and a
// binder for its control and kind (text, cleanedText, password, flag, integer,
// spinText, time, comboItems, comboText, comboIndex).
struct ProfileBinding {
    struct Binder {
        // Shows a value read from the store in the control.
        std::function<void(TZUNMainForm& form, const ProfileValue& value)> show;
        // Takes the control's value into `value` (its name and kind already set).
        std::function<void(const TZUNMainForm& form, ProfileValue& value)> take;
    };

    const char* name = nullptr;
    Binder binder;
};

// Every profile value's control, in reading order.
const std::vector<ProfileBinding>& profileBindings();

// Shows the values read (a prefix of the reading order when the reading
// stopped early) in their controls, in that order; stopped at a value added
// later, the values added later show what a profile stored before them reads as.
void showProfileValues(TZUNMainForm& form, const std::vector<ProfileValue>& values);

// The controls' values in reading order.
std::vector<ProfileValue> controlValues(const TZUNMainForm& form);

// The profile the controls hold as they stand now, the initials as typed.
Profile profileOf(const TZUNMainForm& form);
