#include "settings/registry/RegistryTree.h"

#include "base/Error.h"

const RegistryValue* RegistryTree::Node::value(const QString& valueName) const
{
    const auto it = m_valueIndex.find(valueName);
    return it == m_valueIndex.end() ? nullptr : &m_values[it->second]->value;
}

void RegistryTree::Node::setValue(const QString& valueName, const RegistryValue& value)
{
    const auto [it, added] = m_valueIndex.try_emplace(valueName, m_values.size());
    if (added)
        m_values.push_back(NamedValue { valueName, value });
    else
        m_values[it->second]->value = value;
}

bool RegistryTree::Node::removeValue(const QString& valueName)
{
    const auto it = m_valueIndex.find(valueName);
    if (it == m_valueIndex.end())
        return false;
    m_values[it->second].reset();
    m_valueIndex.erase(it);
    if (++m_holes > 16 && m_holes > m_valueIndex.size())
        compactValues();
    return true;
}

void RegistryTree::Node::compactValues()
{
    std::vector<std::optional<NamedValue>> kept;
    kept.reserve(m_valueIndex.size());
    for (std::optional<NamedValue>& v : m_values) {
        if (!v)
            continue;
        m_valueIndex.find(v->name)->second = kept.size();
        kept.push_back(std::move(v));
    }
    m_values = std::move(kept);
    m_holes = 0;
}

const RegistryTree::Node* RegistryTree::Node::child(const QString& childName) const
{
    const auto it = m_childIndex.find(childName);
    return it == m_childIndex.end() ? nullptr : &m_children[it->second];
}

RegistryTree::Node* RegistryTree::Node::child(const QString& childName)
{
    const auto it = m_childIndex.find(childName);
    return it == m_childIndex.end() ? nullptr : &m_children[it->second];
}

RegistryTree::Node& RegistryTree::Node::addChild(const QString& childName)
{
    const auto [it, added] = m_childIndex.try_emplace(childName, m_children.size());
    if (added) {
        m_children.emplace_back();
        m_children.back().name = childName;
    }
    return m_children[it->second];
}

bool RegistryTree::Node::removeChild(const QString& childName)
{
    const auto it = m_childIndex.find(childName);
    if (it == m_childIndex.end())
        return false;
    // The last subkey takes the removed one's place.
    const std::size_t place = it->second;
    m_childIndex.erase(it);
    if (place + 1 != m_children.size()) {
        m_children[place] = std::move(m_children.back());
        m_childIndex.find(m_children[place].name)->second = place;
    }
    m_children.pop_back();
    return true;
}

QStringList RegistryTree::Node::childNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_children.size()));
    for (const auto& [name, place] : m_childIndex)
        names.append(m_children[place].name);
    return names;
}

QStringList RegistryTree::Node::valueNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_valueIndex.size()));
    for (const std::optional<NamedValue>& v : m_values) {
        if (v)
            names.append(v->name);
    }
    return names;
}

std::vector<const RegistryTree::NamedValue*> RegistryTree::Node::orderedValues() const
{
    std::vector<const NamedValue*> values;
    values.reserve(m_valueIndex.size());
    for (const std::optional<NamedValue>& v : m_values) {
        if (v)
            values.push_back(&*v);
    }
    return values;
}

std::vector<const RegistryTree::Node*> RegistryTree::Node::sortedChildren() const
{
    std::vector<const Node*> children;
    children.reserve(m_children.size());
    for (const auto& [name, place] : m_childIndex)
        children.push_back(&m_children[place]);
    return children;
}

bool operator==(const RegistryTree::Node& a, const RegistryTree::Node& b)
{
    if (a.name != b.name || a.m_valueIndex.size() != b.m_valueIndex.size()
        || a.m_children.size() != b.m_children.size())
        return false;
    const std::vector<const RegistryTree::NamedValue*> av = a.orderedValues(), bv = b.orderedValues();
    for (std::size_t i = 0; i < av.size(); ++i) {
        if (av[i]->name != bv[i]->name || !(av[i]->value == bv[i]->value))
            return false;
    }
    for (auto ai = a.m_childIndex.begin(), bi = b.m_childIndex.begin(); ai != a.m_childIndex.end(); ++ai, ++bi) {
        if (!(a.m_children[ai->second] == b.m_children[bi->second]))
            return false;
    }
    return true;
}

QStringList RegistryTree::splitPath(const QString& path)
{
    QStringList names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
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
    const QStringList names = splitPath(path);
    if (names.size() > kMaxDepth)
        throw Error(QStringLiteral("Registry key nested deeper than ") + QString::number(kMaxDepth)
            + QStringLiteral(" levels"));
    Node* node = &m_root;
    for (const QString& name : names)
        node = &node->addChild(name);
    return *node;
}

bool RegistryTree::remove(const QString& path)
{
    QStringList names = splitPath(path);
    if (names.isEmpty())
        return false;
    const QString last = names.takeLast();
    Node* parent = find(names.join(QLatin1Char('\\')));
    return parent && parent->removeChild(last);
}
