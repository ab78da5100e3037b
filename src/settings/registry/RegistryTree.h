#pragma once

#include "settings/registry/RegistryValue.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// The keys and values of one hive in memory. Key and value names compare
// without regard to letter case, as the registry's do, and keep the case they
// were created with. Subkeys are enumerated sorted by name (case-insensitive),
// which is the stable enumeration order; values keep the order they were first
// written. Finding, adding and removing a key or value costs O(log n) in the
// number of its siblings, so whole hives load and save in O(n log n).
class RegistryTree {
public:
    // Deeper keys are refused: the registry itself allows no more, and the
    // text of a key holds its whole path, so a deep chain grows as its square.
    static constexpr int kMaxDepth = 512;

    struct NamedValue {
        QString name; // "" is the key's default value
        RegistryValue value;
    };

    // Names in the registry's order: without regard to letter case.
    struct NameLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };

    class Node {
    public:
        QString name;

        const RegistryValue* value(const QString& valueName) const;
        // Replaces a value in its place (keeping its first spelling), or appends a new one.
        void setValue(const QString& valueName, const RegistryValue& value);
        bool removeValue(const QString& valueName);
        const Node* child(const QString& childName) const;
        Node* child(const QString& childName);
        // The subkey, added when absent. Adding or removing a subkey may move
        // its siblings: references to them do not survive it.
        Node& addChild(const QString& childName);
        bool removeChild(const QString& childName);
        QStringList childNames() const;
        QStringList valueNames() const;
        bool hasValues() const { return !m_valueIndex.empty(); }
        bool hasChildren() const { return !m_children.empty(); }
        // The values in their order and the subkeys in theirs.
        std::vector<const NamedValue*> orderedValues() const;
        std::vector<const Node*> sortedChildren() const;

        // Same names (with their case), values in the same order, same subkeys.
        friend bool operator==(const Node& a, const Node& b);

    private:
        void compactValues();

        // Removed values leave a hole until holes outnumber the values.
        std::vector<std::optional<NamedValue>> m_values;
        std::map<QString, std::size_t, NameLess> m_valueIndex;
        std::size_t m_holes = 0;
        // In no particular order; the index gives the sorted one.
        std::vector<Node> m_children;
        std::map<QString, std::size_t, NameLess> m_childIndex;
    };

    // The names of a key path: "\" separates them; leading, trailing and doubled
    // separators are tolerated, as the registry tolerates them. A name holding a
    // control character throws Error.
    static QStringList splitPath(const QString& path);

    const Node& root() const { return m_root; }
    const Node* find(const QString& path) const;
    Node* find(const QString& path);
    // The key, created with its missing parents. Throws Error for a key deeper
    // than kMaxDepth.
    Node& create(const QString& path);
    // Removes the key with all its subkeys; false when it did not exist. The root stays.
    bool remove(const QString& path);
    bool isEmpty() const { return !m_root.hasValues() && !m_root.hasChildren(); }

    friend bool operator==(const RegistryTree& a, const RegistryTree& b) { return a.m_root == b.m_root; }

private:
    Node m_root;
};
