#include "settings/ProfileValues.h"

#include "settings/DataProtection.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace {

using Kind = RegistryValue::Kind;

// A date-time is stored as the eight bytes of its double, as it lies in memory
// on the machines the store was made on: little-endian.
QByteArray dateTimeBytes(TDateTime value)
{
    // The bits travel through an integer so that their order can be fixed. 1.0 has the bits
    // 3FF0000000000000 and is stored as 00 00 00 00 00 00 F0 3F.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char*>(&bits), sizeof bits);
}

std::optional<TDateTime> dateTimeFrom(const QByteArray& bytes)
{
    // Checked before the copy below, which reads eight bytes whatever the array holds.
    if (bytes.size() != 8)
        return std::nullopt;
    quint64 bits = 0;
    std::memcpy(&bits, bytes.constData(), sizeof bits);
    bits = qFromLittleEndian(bits);
    TDateTime value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // No date of the calendar lies this far out; such bytes are not a date-time.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return std::nullopt;
    return value;
}

// The value as stored, or nothing when it cannot be read and the reading ends.
std::optional<ProfileValue> readOne(
    const RegistryTree::Node* key, const ProfileValueToRead& asked, const DataProtection& protection)
{
    // A missing key and a missing name both give a null v, so the cases below need only one test.
    const RegistryValue* v = key ? key->value(asked.name) : nullptr;
    ProfileValue value { .name = asked.name, .kind = asked.kind };
    switch (asked.kind) {
    case ProfileValueKind::Text:
        if (v && v->kind != Kind::String)
            return std::nullopt;
        value.text = v && !v->text.isEmpty() ? v->text : asked.whenEmpty;
        return value;
    case ProfileValueKind::Password:
        if (!v)
            return value;
        if (v->kind == Kind::String) {
            value.text = v->text;
            return value;
        }
        if (v->kind != Kind::Binary)
            return std::nullopt;
        // Bytes that cannot be unsealed leave the password empty and the reading goes on, unlike a
        // malformed date-time.
        if (const std::optional<QByteArray> plain = protection.unseal(v->bytes))
            value.text = QString::fromUtf8(*plain);
        return value;
    case ProfileValueKind::Flag:
    case ProfileValueKind::Integer:
        if (!v || v->kind != Kind::Integer)
            return std::nullopt;
        // A flag stored as 5 reads as 1, an integer stored as 5 stays 5.
        value.integer = asked.kind == ProfileValueKind::Flag ? (v->integer != 0 ? 1 : 0) : v->integer;
        return value;
    case ProfileValueKind::Time: {
        if (!v || v->kind != Kind::Binary)
            return std::nullopt;
        const std::optional<TDateTime> dateTime = dateTimeFrom(v->bytes);
        if (!dateTime)
            return std::nullopt;
        value.dateTime = *dateTime;
        return value;
    }
    }
    return std::nullopt;
}

} // namespace

std::vector<ProfileValue> readProfileValues(
    const RegistryTree::Node* key, const std::vector<ProfileValueToRead>& toRead, const DataProtection& protection)
{
    std::vector<ProfileValue> values;
    for (const ProfileValueToRead& asked : toRead) {
        // With a text, a flag and a text asked for and the flag absent, only the first text is
        // returned. A newly added flag, integer or time therefore belongs at the end of the list,
        // or older profiles lose what follows it.
        std::optional<ProfileValue> value = readOne(key, asked, protection);
        if (!value)
            break;
        values.push_back(std::move(*value));
    }
    return values;
}

std::vector<RegistryTree::NamedValue> storedProfileValues(
    const std::vector<ProfileValue>& values, const DataProtection& protection)
{
    std::vector<RegistryTree::NamedValue> stored;
    for (const ProfileValue& v : values) {
        switch (v.kind) {
        case ProfileValueKind::Text:
            stored.push_back({ v.name, RegistryValue::fromString(v.text) });
            break;
        case ProfileValueKind::Password:
            try {
                // Never stored as text: sealed under the machine key beside the hive.
                stored.push_back({ v.name, RegistryValue::fromBinary(protection.seal(v.text.toUtf8())) });
            } catch (const std::exception&) {
                return stored;
            }
            break;
        case ProfileValueKind::Flag:
        case ProfileValueKind::Integer:
            stored.push_back({ v.name, RegistryValue::fromInteger(v.integer) });
            break;
        case ProfileValueKind::Time:
            stored.push_back({ v.name, RegistryValue::fromBinary(dateTimeBytes(v.dateTime)) });
            break;
        }
    }
    return stored;
}
