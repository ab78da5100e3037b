#include "settings/GetMailAccountInfo.h"

#include "base/Error.h"
#include "base/Log.h"

namespace {

// A text value; a value of another kind counts as absent.
const QString* textValue(const RegistryTree::Node* key, const QString& name)
{
    if (!key)
        return nullptr;
    const RegistryValue* value = key->value(name);
    return value && value->kind == RegistryValue::Kind::String ? &value->text : nullptr;
}

// The account manager of Outlook 2000 or, under another path, of Outlook 98.
bool readAccountManager(const RegistryTree& tree, const QString& managerPath, QString& displayName, QString& address)
{
    const QString* id = textValue(tree.find(managerPath), QStringLiteral("Default Mail Account"));
    if (!id)
        return false;
    const RegistryTree::Node* account = tree.find(managerPath + QStringLiteral("\\Accounts\\") + *id);
    bool found = false;
    if (const QString* smtp = textValue(account, QStringLiteral("SMTP Email Address"))) {
        address = *smtp;
        found = true;
    }
    if (const QString* name = textValue(account, QStringLiteral("SMTP Display Name")))
        displayName = *name;
    return found;
}

// A messaging profile: the first subkey of an internet mail service that names an address wins.
bool readMessagingProfiles(const RegistryTree& tree, const QString& profilePath, QString& displayName, QString& address)
{
    const RegistryTree::Node* profiles = tree.find(profilePath);
    if (!profiles)
        return false;
    for (const QString& subKey : profiles->childNames()) {
        const RegistryTree::Node* service = tree.find(profilePath + QLatin1Char('\\') + subKey);
        const QString* kind = textValue(service, QStringLiteral("001e3d09"));
        const QString* smtp = textValue(service, QStringLiteral("001e6605"));
        if (kind && *kind == QLatin1String("IMAIL") && smtp) {
            address = *smtp;
            if (const QString* name = textValue(service, QStringLiteral("001e6607")))
                displayName = *name;
            return true;
        }
    }
    return false;
}

} // namespace

bool GetMailAccountInfo(const RegistryHive& currentUser, QString& displayName, QString& address)
{
    displayName.clear();
    address.clear();
    RegistryTree tree;
    try {
        tree = currentUser.read();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("GetMailAccountInfo: ") + errorText(e), LogWarning);
        return false;
    }
    return readAccountManager(tree, QStringLiteral("\\Software\\Microsoft\\Office\\Outlook\\OMI Account Manager"),
               displayName, address)
        || readAccountManager(tree, QStringLiteral("\\Software\\Microsoft\\Office\\8.0\\Outlook\\OMI Account Manager"),
            displayName, address)
        || readMessagingProfiles(tree,
            QStringLiteral("\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles\\Microsoft Outlook"),
            displayName, address)
        || readMessagingProfiles(tree,
            QStringLiteral("\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles\\"
                           "Microsoft Outlook Internet Settings"),
            displayName, address);
}
