#pragma once

#include "base/DateTime.h"

#include <QString>

// How a profile value lies in the store.
enum class ProfileValueKind {
    Text, // a string; an absent one reads as empty text (or the reader's text for empty)
    Password, // sealed (binary) under the machine key; plain text as earlier versions left it reads too
    Flag, // a 32-bit integer, 1 or 0
    Integer, // a 32-bit integer
    Time, // a date-time, the eight bytes of its double
};

// One value of a profile as the store reads and writes it: a name and a plain
// value, no control. Which member holds it follows the kind.
struct ProfileValue {
    QString name {};
    ProfileValueKind kind = ProfileValueKind::Text;
    QString text {}; // Text, Password
    qint32 integer = 0; // Flag (0 or 1), Integer
    TDateTime dateTime = 0; // Time
};

// What reading a value needs to know of it.
struct ProfileValueToRead {
    QString name {};
    ProfileValueKind kind = ProfileValueKind::Text;
    QString whenEmpty {}; // Text: what an absent or empty string reads as
};
