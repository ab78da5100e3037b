#pragma once

#include <QString>

// The initials and the web password become parts of folder names, file names,
// remote paths and links. Whatever their source (typed, loaded, not yet left),
// they pass this rule first: lower case, then only a-z and 0-9 kept.
QString applyNameRule(const QString& text);
