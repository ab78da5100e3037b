#include "settings/registry/RegistryKey.h"

#include "base/Error.h"

RegistryKey::RegistryKey(const RegistryHive& hive, const QString& path, Access access)
    : m_hive(hive)
    , m_path(RegistryTree::splitPath(path).join(QLatin1Char('\\')))
    , m_access(access)
{
}

std::optional<RegistryKey> RegistryKey::open(const RegistryHive& hive, const QString& path, Access access)
{
    if (access == Access::ReadWrite && !hive.isWritable())
        return std::nullopt;
    if (!hive.read().find(path))
        return std::nullopt;
    return RegistryKey(hive, path, access);
}

RegistryKey RegistryKey::create(const RegistryHive& hive, const QString& path)
{
    RegistryHive target = hive;
    // A key that exists in a hive we may write is only opened: no save needed.
    if (target.isWritable() && target.read().find(path))
        return RegistryKey(target, path, Access::ReadWrite);
    target.update([&](RegistryTree& tree) { tree.create(path); });
    return RegistryKey(target, path, Access::ReadWrite);
}

std::optional<RegistryValue> RegistryKey::value(const QString& name) const
{
    const RegistryTree tree = m_hive.read();
    const RegistryTree::Node* node = tree.find(m_path);
    if (!node)
        return std::nullopt;
    const RegistryValue* v = node->value(name);
    return v ? std::optional<RegistryValue>(*v) : std::nullopt;
}

QStringList RegistryKey::valueNames() const
{
    const RegistryTree tree = m_hive.read();
    const RegistryTree::Node* node = tree.find(m_path);
    return node ? node->valueNames() : QStringList();
}

QStringList RegistryKey::subKeyNames() const
{
    const RegistryTree tree = m_hive.read();
    const RegistryTree::Node* node = tree.find(m_path);
    return node ? node->childNames() : QStringList();
}

bool RegistryKey::hasSubKey(const QString& name) const
{
    const RegistryTree tree = m_hive.read();
    const RegistryTree::Node* node = tree.find(m_path);
    return node && node->child(name);
}

void RegistryKey::requireWriteAccess() const
{
    if (m_access != Access::ReadWrite)
        throw Error(QStringLiteral("Registry key opened for reading only: ") + m_path);
}

void RegistryKey::write(const QString& name, const RegistryValue& value)
{
    requireWriteAccess();
    // Another program may have removed the key meanwhile; the write brings it back.
    m_hive.update([&](RegistryTree& tree) { tree.create(m_path).setValue(name, value); });
}

bool RegistryKey::deleteValue(const QString& name)
{
    requireWriteAccess();
    bool removed = false;
    m_hive.update([&](RegistryTree& tree) {
        if (RegistryTree::Node* node = tree.find(m_path))
            removed = node->removeValue(name);
    });
    return removed;
}
