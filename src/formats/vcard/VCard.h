#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// One content line of a vCard, its value decoded (quoted-printable, character
// set) but still escaped, so that structured values can be split on ";".
struct VCardProperty {
    QString group; // "item1" of "item1.TEL"; may be empty
    QString name; // upper case
    // Upper-case names, each once, with their values split on ","; a property has
    // a few at most, and a hash of its own took kilobytes per property.
    std::vector<std::pair<QString, QStringList>> params;
    QStringList types; // lower case: TYPE values and the bare types of 2.1
    QString value;

    bool hasType(QStringView lowerCaseType) const { return types.contains(lowerCaseType); }
    QString param(const QString& upperCaseName) const;
    void addParam(const QString& upperCaseName, const QStringList& values);
    // The whole value with \n \, \; \\ undone.
    QString text() const;
    // The parts of a structured value, split on unescaped ";" and unescaped.
    QStringList components() const;
    // components().value(index), without making the others.
    QString component(qsizetype index) const;
};

struct VCard {
    QString version;
    std::vector<VCardProperty> properties; // in file order

    // The first property of that (upper-case) name, or nullptr.
    const VCardProperty* first(QStringView name) const;
};

// Undoes the escapes of a vCard text value.
QString unescapeVCardText(const QString& escaped);
