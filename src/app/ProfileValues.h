#pragma once

#include "platform/RegistryTree.h"

#include <vector>

class DataProtection;
class TZUNMainForm;

// The values of one profile and the controls they belong to.

// Copies the values of a profile key into the controls, in their reading
// order. A string that is absent reads as empty text ("TimeInterval" as "30");
// an absent flag, integer or time, or any value of the wrong kind, ends the
// reading there: it and every value after it keep what their controls held.
// No key at all (nullptr) reads as a key without values.
void readProfileValues(TZUNMainForm& form, const RegistryTree::Node* key, const DataProtection& protection);

// The values the controls give, in their writing order. When the password
// cannot be sealed the list ends before it, as a failing write ends the saving.
std::vector<RegistryTree::NamedValue> profileValuesToWrite(const TZUNMainForm& form, const DataProtection& protection);
