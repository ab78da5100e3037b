#pragma once

#include <QString>

// Remote folder paths: "/" appended unless the text is empty or ends in one.
QString EnsureTrailingSlash(const QString& text);

// Local folder paths: the platform's separator ("/" here) appended unless the
// text is empty or ends in one.
QString AddTrailingBackslash(const QString& text);
