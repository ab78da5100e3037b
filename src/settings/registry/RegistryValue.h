#pragma once

#include <QByteArray>
#include <QString>

// One typed value of a registry key. Strings, 32-bit integers and binary data are
// what the program stores; any other registry type met in a file is carried
// through unchanged (kind Other, with its type number and raw bytes).
struct RegistryValue {
    enum class Kind { String, Integer, Binary, Other };

    Kind kind = Kind::String;
    QString text; // String
    qint32 integer = 0; // Integer
    QByteArray bytes; // Binary and Other
    int rawType = 0; // Other: the registry type number, as in "hex(7):"

    static RegistryValue fromString(const QString& text)
    {
        RegistryValue v;
        v.kind = Kind::String;
        v.text = text;
        return v;
    }
    static RegistryValue fromInteger(qint32 value)
    {
        RegistryValue v;
        v.kind = Kind::Integer;
        v.integer = value;
        return v;
    }
    static RegistryValue fromBinary(const QByteArray& bytes)
    {
        RegistryValue v;
        v.kind = Kind::Binary;
        v.bytes = bytes;
        return v;
    }
    static RegistryValue fromOther(int rawType, const QByteArray& bytes)
    {
        RegistryValue v;
        v.kind = Kind::Other;
        v.rawType = rawType;
        v.bytes = bytes;
        return v;
    }

    friend bool operator==(const RegistryValue& a, const RegistryValue& b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::String:
            return a.text == b.text;
        case Kind::Integer:
            return a.integer == b.integer;
        case Kind::Binary:
            return a.bytes == b.bytes;
        case Kind::Other:
            return a.rawType == b.rawType && a.bytes == b.bytes;
        }
        return false;
    }
};
