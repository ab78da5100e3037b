#pragma once

#include <QString>

// The text with every control character but tab written as "\xNN" (C0, DEL
// and C1): what a server, a file or a calendar says can then never move the
// cursor, retitle or clear a terminal, nor break a log line in two. A
// backslash is left as it is, so a text passed twice reads the same.
QString escapedControls(const QString& text);
