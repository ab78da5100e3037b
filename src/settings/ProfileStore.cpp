#include "settings/ProfileStore.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "settings/DataProtection.h"
#include "settings/NameRule.h"
#include "settings/ProfileListText.h"
#include "settings/ProfileValues.h"
#include "settings/registry/RegistryKey.h"

const QString ProfileRootKey = QStringLiteral("Software\\Brambleton\\Vellora\\");

namespace {

const QString kProfiles = QStringLiteral("Profiles");
const QString kLastProfile = QStringLiteral("LastProfile");

QString profileKeyName(const QString& name)
{
    return QStringLiteral("Profile\\") + name;
}

// Opens for full access, else creates; nothing when neither works.
std::optional<RegistryKey> openOrCreate(const RegistryHive& hive, const QString& path)
{
    try {
        if (std::optional<RegistryKey> key = RegistryKey::open(hive, path, RegistryKey::Access::ReadWrite))
            return key;
        return RegistryKey::create(hive, path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// For reading: as openOrCreate; with ReadOnly, else for reading only.
std::optional<RegistryKey> openForReading(const RegistryHive& hive, const QString& path, ProfileAccess access)
{
    if (std::optional<RegistryKey> key = openOrCreate(hive, path))
        return key;
    if (access != ProfileAccess::ReadOnly)
        return std::nullopt;
    try {
        return RegistryKey::open(hive, path, RegistryKey::Access::Read);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The same, where a key that cannot be had is a failure the caller hears of,
// with the hive's path and the system's reason when the hive cannot be written.
RegistryKey openOrCreateReported(const RegistryHive& hive, const QString& path, const QString& shownPath)
{
    try {
        if (std::optional<RegistryKey> key = RegistryKey::open(hive, path, RegistryKey::Access::ReadWrite))
            return *key;
        return RegistryKey::create(hive, path);
    } catch (const WriteError& e) {
        throw WriteError(QStringLiteral("Failed to create key %1\r%2").arg(shownPath, e.message()));
    } catch (const std::exception&) {
    }
    throw Error(QStringLiteral("Failed to create key %1").arg(shownPath));
}

QStringList profileNamesIn(const RegistryKey& root)
{
    try {
        const std::optional<RegistryValue> v = root.value(kProfiles);
        if (v && v->kind == RegistryValue::Kind::String)
            return fromProfileListText(v->text);
    } catch (const std::exception&) {
    }
    return {};
}

DataProtection protectionFor(const RegistryHive& hive)
{
    return DataProtection(DataProtection::keyFileBeside(hive.filePath()));
}

} // namespace

QStringList readProfileNames(const RegistryHive& localMachine, ProfileAccess access)
{
    const std::optional<RegistryKey> root = openForReading(localMachine, ProfileRootKey, access);
    return root ? profileNamesIn(*root) : QStringList();
}

std::optional<QString> readLastProfile(const RegistryHive& localMachine, ProfileAccess access)
{
    try {
        const std::optional<RegistryKey> root = openForReading(localMachine, ProfileRootKey, access);
        if (!root)
            return QString();
        const std::optional<RegistryValue> v = root->value(kLastProfile);
        if (!v)
            return QString();
        if (v->kind == RegistryValue::Kind::String)
            return v->text;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void loadProfile(const RegistryHive& localMachine, const QString& name, const std::vector<ProfileValueToRead>& toRead,
    const ProfileLoadTarget& target, ProfileAccess access)
{
    try {
        const std::optional<RegistryKey> root = openForReading(localMachine, ProfileRootKey, access);
        QString stored = name;
        if (stored.isEmpty()) {
            const QStringList names = root ? profileNamesIn(*root) : QStringList();
            if (names.isEmpty())
                return;
            stored = dialogs().chooseProfile(names);
            if (stored.isEmpty())
                return;
        }
        // The initials name folders and remote paths: a stored name passes the
        // same rule as a typed one. Its settings are still read from the key it
        // was stored under; the next save writes them under the cleaned name.
        target.setInitials(applyNameRule(stored));

        // A key that cannot be opened or made (a hive this user may not write)
        // reads as one without values.
        std::optional<RegistryKey> key;
        if (root)
            key = openForReading(localMachine, root->path() + QLatin1Char('\\') + profileKeyName(stored), access);
        RegistryTree tree;
        const RegistryTree::Node* values = nullptr;
        if (key) {
            tree = localMachine.read();
            values = tree.find(key->path());
        }
        target.applyValues(readProfileValues(values, toRead, protectionFor(localMachine)));
    } catch (const std::exception&) {
        // Loading stops silently; what was read so far stays.
    }
}

void saveProfile(const RegistryHive& localMachine, const QString& initialsText, const std::vector<ProfileValue>& values,
    const QStringList& removed)
{
    // The profile's key is named by the initials: the same rule as for every other path.
    const QString initials = applyNameRule(initialsText);
    RegistryKey root = openOrCreateReported(localMachine, ProfileRootKey, ProfileRootKey);

    try {
        // The list is read and written in one save: another program adding its
        // name at the same moment keeps it.
        RegistryHive hive = localMachine;
        hive.update([&](RegistryTree& tree) {
            RegistryTree::Node& node = tree.create(root.path());
            const RegistryValue* stored = node.value(kProfiles);
            QStringList names = stored && stored->kind == RegistryValue::Kind::String
                ? fromProfileListText(stored->text)
                : QStringList();
            const bool known = std::any_of(names.cbegin(), names.cend(),
                [&](const QString& n) { return n.compare(initials, Qt::CaseInsensitive) == 0; });
            if (!known)
                names.append(initials);
            node.setValue(kProfiles, RegistryValue::fromString(toProfileListText(names)));
            node.setValue(kLastProfile, RegistryValue::fromString(initials));
        });
    } catch (const std::exception&) {
        // The profile itself is still saved.
    }

    const RegistryKey key = openOrCreateReported(
        localMachine, root.path() + QLatin1Char('\\') + profileKeyName(initials), profileKeyName(initials));
    const std::vector<RegistryTree::NamedValue> stored = storedProfileValues(values, protectionFor(localMachine));
    try {
        // One save for all values: a failing save leaves the stored profile whole.
        RegistryHive hive = localMachine;
        hive.update([&](RegistryTree& tree) {
            RegistryTree::Node& node = tree.create(key.path());
            for (const RegistryTree::NamedValue& v : stored)
                node.setValue(v.name, v.value);
            for (const QString& name : removed)
                node.removeValue(name);
        });
    } catch (const WriteError&) {
        throw; // the settings were not saved: the caller says so
    } catch (const std::exception&) {
    }
}
