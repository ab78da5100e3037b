#pragma once

#include "settings/registry/RegistryTree.h"

#include <QByteArray>
#include <QString>

// One hive as the registry editor's export text (REGEDIT5): a header line, then
// "[ROOT\key\path]" sections holding "name"="text", "name"=dword:xxxxxxxx and
// "name"=hex:xx,xx,... lines ("@" names the default value, "hex(n):" any other
// registry type, "=-" and "[-key]" delete as on import, ";" starts a comment).

// Reads UTF-8 (with or without a byte-order mark) or UTF-16LE with its
// byte-order mark, lines ending in CR LF or LF. "REGEDIT4" files are read too.
// Sections must lie under rootName (for example "HKEY_LOCAL_MACHINE"). Anything
// that cannot be read throws Error naming the line.
RegistryTree parseRegistryFile(const QByteArray& bytes, const QString& rootName);

// Writes UTF-8 without a byte-order mark, lines ending in CR LF: every key
// depth-first with its subkeys in their sorted order (the root's own section
// only when it holds values), each section followed by a blank line. A string
// holding control characters (which a text line cannot carry) is written in its
// hex(1) form, which reads back as the same string.
QByteArray formatRegistryFile(const RegistryTree& tree, const QString& rootName);
