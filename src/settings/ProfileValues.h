#pragma once

#include "settings/ProfileValue.h"
#include "settings/registry/RegistryTree.h"

#include <vector>

class DataProtection;

// The values of one profile key, read and written as plain named values.

// Reads the values asked for, in their order, from a profile key (nullptr:
// a key without values). A string that is absent reads as empty text (or its
// the text asked for when empty); an absent flag, integer or time, or any value of the
// wrong kind, ends the reading there: the list holds the values before it.
std::vector<ProfileValue> readProfileValues(
    const RegistryTree::Node* key, const std::vector<ProfileValueToRead>& toRead, const DataProtection& protection);

// The values as the store holds them, in the order given; a password sealed.
// When the password cannot be sealed the list ends before it, as a failing
// write ends the saving.
std::vector<RegistryTree::NamedValue> storedProfileValues(
    const std::vector<ProfileValue>& values, const DataProtection& protection);
