#pragma once

#include "platform/RegistryValue.h"

#include <QString>
#include <QStringList>
#include <vector>

// The keys and values of one hive in memory. Key and value names compare
// without regard to letter case, as the registry's do, and keep the case they
// were created with. Subkeys are kept sorted by name (case-insensitive), which
// is the stable enumeration order; values keep the order they were first written.
class RegistryTree {
public:
    struct NamedValue {
        QString name; // "" is the key's default value
        RegistryValue value;
    };

    struct Node {
        QString name;
        std::vector<NamedValue> values;
        std::vector<Node> children;

        const RegistryValue* value(const QString& valueName) const;
        // Replaces a value in its place, or appends a new one.
        void setValue(const QString& valueName, const RegistryValue& value);
        bool removeValue(const QString& valueName);
        const Node* child(const QString& childName) const;
        Node* child(const QString& childName);
        Node& addChild(const QString& childName);
        bool removeChild(const QString& childName);
        QStringList childNames() const;
        QStringList valueNames() const;
    };

    // The names of a key path: "\" separates them; leading, trailing and doubled
    // separators are tolerated, as the registry tolerates them. A name holding a
    // control character throws Error.
    static QStringList splitPath(const QString& path);

    const Node& root() const { return m_root; }
    const Node* find(const QString& path) const;
    Node* find(const QString& path);
    // The key, created with its missing parents.
    Node& create(const QString& path);
    // Removes the key with all its subkeys; false when it did not exist. The root stays.
    bool remove(const QString& path);
    bool isEmpty() const { return m_root.values.empty() && m_root.children.empty(); }

private:
    Node m_root;
};
