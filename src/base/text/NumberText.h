#pragma once

#include <QString>

// Decimal text, a minus sign for negative values, no padding.
QString IntText(qint64 value);

// The number the text holds (blanks around it ignored, an optional sign, hex
// with "$" or "0x" before or "H" after). There is no error signal: a text that
// is not a number gives the 1-based position of the first character that could
// not be read (1 for an empty text), and a text of more than 255 characters 256.
qint32 TextToInt(const QString& text);
