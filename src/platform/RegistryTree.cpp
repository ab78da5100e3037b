/*
 * Holds a hive as nested nodes and walks them by key path. Finding, creating and removing a key
 * first cut the path into names, then step down from the root by binary search among the sorted
 * children; values are searched one after another, as they are unsorted. Nodes sit by value in
 * their parent's vector, so adding or removing a key can invalidate pointers and references to its
 * siblings and to everything below them.
 */
#include "platform/RegistryTree.h"

#include "platform/Error.h"

#include <algorithm>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The order of the children and of the searches. It must fold case just as sameName does, or a
// search could stop beside the key it wants.
bool nameBefore(const RegistryTree::Node& node, const QString& name)
{
    return node.name.compare(name, Qt::CaseInsensitive) < 0;
}

} // namespace

const RegistryValue* RegistryTree::Node::value(const QString& valueName) const
{
    for (const NamedValue& v : values) {
        if (sameName(v.name, valueName))
            return &v.value;
    }
    return nullptr;
}

void RegistryTree::Node::setValue(const QString& valueName, const RegistryValue& value)
{
    // A replaced value keeps its place and the case of its first name: writing "PATH" over "Path"
    // leaves "Path".
    for (NamedValue& v : values) {
        if (sameName(v.name, valueName)) {
            v.value = value;
            return;
        }
    }
    values.push_back({ valueName, value });
}

bool RegistryTree::Node::removeValue(const QString& valueName)
{
    const auto it
        = std::find_if(values.begin(), values.end(), [&](const NamedValue& v) { return sameName(v.name, valueName); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

const RegistryTree::Node* RegistryTree::Node::child(const QString& childName) const
{
    // lower_bound gives the first child not before the name, which is either the match or the
    // place where it would stand; hence the second test.
    const auto it = std::lower_bound(children.begin(), children.end(), childName, nameBefore);
    return it != children.end() && sameName(it->name, childName) ? &*it : nullptr;
}

RegistryTree::Node* RegistryTree::Node::child(const QString& childName)
{
    const auto it = std::lower_bound(children.begin(), children.end(), childName, nameBefore);
    return it != children.end() && sameName(it->name, childName) ? &*it : nullptr;
}

RegistryTree::Node& RegistryTree::Node::addChild(const QString& childName)
{
    const auto it = std::lower_bound(children.begin(), children.end(), childName, nameBefore);
    if (it != children.end() && sameName(it->name, childName))
        return *it;
    Node node;
    node.name = childName;
    // Inserting at the found position keeps the children sorted, which the searches rely on.
    return *children.insert(it, std::move(node));
}

bool RegistryTree::Node::removeChild(const QString& childName)
{
    const auto it = std::lower_bound(children.begin(), children.end(), childName, nameBefore);
    if (it == children.end() || !sameName(it->name, childName))
        return false;
    children.erase(it);
    return true;
}

QStringList RegistryTree::Node::childNames() const
{
    QStringList names;
    names.reserve(qsizetype(children.size()));
    for (const Node& c : children)
        names.append(c.name);
    return names;
}

QStringList RegistryTree::Node::valueNames() const
{
    QStringList names;
    names.reserve(qsizetype(values.size()));
    for (const NamedValue& v : values)
        names.append(v.name);
    return names;
}

QStringList RegistryTree::splitPath(const QString& path)
{
    QStringList names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // The whole path is checked before the names are returned, so create throws on a bad name
    // before it has added a key.
    for (const QString& name : names) {
        for (const QChar c : name) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                throw Error(QStringLiteral("Invalid registry key name: ") + path);
        }
    }
    return names;
}

const RegistryTree::Node* RegistryTree::find(const QString& path) const
{
    const Node* node = &m_root;
    for (const QString& name : splitPath(path)) {
        node = node->child(name);
        if (!node)
            return nullptr;
    }
    return node;
}

RegistryTree::Node* RegistryTree::find(const QString& path)
{
    Node* node = &m_root;
    for (const QString& name : splitPath(path)) {
        node = node->child(name);
        if (!node)
            return nullptr;
    }
    return node;
}

RegistryTree::Node& RegistryTree::create(const QString& path)
{
    Node* node = &m_root;
    for (const QString& name : splitPath(path))
        node = &node->addChild(name);
    return *node;
}

bool RegistryTree::remove(const QString& path)
{
    QStringList names = splitPath(path);
    if (names.isEmpty())
        return false;
    const QString last = names.takeLast();
    // For "A\B\C" the parent is "A\B"; for "A" the joined path is empty and find returns the root.
    Node* parent = find(names.join(QLatin1Char('\\')));
    return parent && parent->removeChild(last);
}
