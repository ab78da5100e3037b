#pragma once

#include <QByteArray>
#include <QString>

// The pages' character set. A character it cannot represent becomes a decimal
// numeric character reference, one per code point, so nothing is lost.
QByteArray toWindows1252WithReferences(const QString& text);

// The Windows-1252 bytes of a text for ordinal comparison; a character outside
// the set maps to a byte above every letter of the set (0xFF), so it sorts last.
QByteArray toWindows1252Bytes(const QString& text);

// Byte-by-byte as unsigned values; a prefix sorts before the longer text.
int compareOrdinal(const QByteArray& a, const QByteArray& b);
