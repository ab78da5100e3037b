#pragma once

#include "settings/registry/RegistryHive.h"
#include "settings/registry/RegistryValue.h"

#include <QString>
#include <QStringList>
#include <optional>

// An open key of a hive, as a registry key handle is used: every read sees the
// hive as it is on disk at that moment, every write is saved at once (one
// read-modify-write of the hive). Paths are relative to the hive's root;
// "Software\Brambleton\Vellora\" and "\Software\..." name the same key.
class RegistryKey {
public:
    enum class Access { Read, ReadWrite };

    // The key when it exists and, for ReadWrite, when the hive can be written
    // (as opening for full access fails without the right to write); otherwise
    // nothing. Never creates a key.
    static std::optional<RegistryKey> open(const RegistryHive& hive, const QString& path, Access access = Access::Read);
    // The key for reading and writing, created with its missing parents when
    // absent. Throws Error when it can be neither opened nor created.
    static RegistryKey create(const RegistryHive& hive, const QString& path);

    const QString& path() const { return m_path; }
    const RegistryHive& hive() const { return m_hive; }

    // A value with its kind; nothing when absent (or when the key is gone).
    std::optional<RegistryValue> value(const QString& name) const;
    bool hasValue(const QString& name) const { return value(name).has_value(); }
    // Value names in the order they were first written.
    QStringList valueNames() const;
    // Subkey names, sorted without regard to letter case.
    QStringList subKeyNames() const;
    bool hasSubKey(const QString& name) const;

    // Writes (or replaces) a value. Throws Error when the key was opened for
    // reading or the hive cannot be saved.
    void write(const QString& name, const RegistryValue& value);
    void writeString(const QString& name, const QString& text) { write(name, RegistryValue::fromString(text)); }
    void writeInteger(const QString& name, qint32 number) { write(name, RegistryValue::fromInteger(number)); }
    void writeBinary(const QString& name, const QByteArray& bytes) { write(name, RegistryValue::fromBinary(bytes)); }
    // Deletes a value; false when there was none. Throws Error as write() does.
    bool deleteValue(const QString& name);

private:
    RegistryKey(const RegistryHive& hive, const QString& path, Access access);
    void requireWriteAccess() const;

    RegistryHive m_hive;
    QString m_path;
    Access m_access;
};
