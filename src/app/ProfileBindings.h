#pragma once

#include "settings/ProfileValue.h"

#include <functional>
#include <optional>
#include <vector>

class TZUNMainForm;

// The profile's values and the controls that hold them live: one row each,
// in the store's reading order (the table in ProfileBindings.cpp).
//
// A new value is one new row at the end of the table, so that profiles stored
// before it load unchanged: its stored name, and a binder for its control and
// kind (text, cleanedText, password, flag, integer, spinText, time,
// comboItems, comboText, comboIndex). A value written out of reading order names the row
// it is written after.
struct ProfileBinding {
    struct Binder {
        ProfileValueKind kind = ProfileValueKind::Text;
        // Shows a value read from the store in the control.
        std::function<void(TZUNMainForm& form, const ProfileValue& value)> show;
        // Takes the control's value into `value` (its name and kind already set).
        std::function<void(const TZUNMainForm& form, ProfileValue& value)> take;
        // Text: what an absent or empty string loads as.
        QString whenEmpty {};
    };

    const char* name = nullptr;
    Binder binder;
    // Written right after the value of this name instead of in reading order.
    const char* writtenAfter = nullptr;
    // A value added later: what a profile stored before it reads as. Such a
    // profile shows it (its reading stopped at the first of them); the values
    // added later are written only once one differs from it, so that such a
    // profile's stored file stays as it was.
    std::optional<ProfileValue> storedBefore {};
};

// Every profile value, in reading order.
const std::vector<ProfileBinding>& profileBindings();

// What the store reads, in reading order.
std::vector<ProfileValueToRead> profileValuesToRead();

// Shows the values read (a prefix of the reading order when the reading
// stopped early) in their controls, in that order.
void showProfileValues(TZUNMainForm& form, const std::vector<ProfileValue>& values);

// The controls' values in writing order.
std::vector<ProfileValue> profileValuesOf(const TZUNMainForm& form);

// The values added later that profileValuesOf leaves out (all of them while
// none differs from what a profile stored before them reads as). A save takes
// them out of the stored profile: left there from an earlier save, they would
// load again in place of the controls' values.
QStringList profileValuesLeftOut(const TZUNMainForm& form);
