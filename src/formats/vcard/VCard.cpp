/*
 * Undoes the escapes of vCard values and looks up properties and parameters by name. Values are
 * stored still escaped, so a structured one has to be split before its parts are unescaped;
 * components() and component() keep that order, and both take a shorter way when the value holds
 * no backslash.
 */
#include "formats/vcard/VCard.h"

QString unescapeVCardText(const QString& escaped)
{
    if (!escaped.contains(QLatin1Char('\\')))
        return escaped;
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == escaped.size()) {
            out += c;
            continue;
        }
        // Taking both characters at once keeps pairs apart: a doubled backslash followed by "n"
        // gives one backslash and an "n", not a line break.
        const QChar next = escaped[++i];
        switch (next.unicode()) {
        case 'n':
        case 'N':
            out += QLatin1Char('\n');
            break;
        case ',':
        case ';':
        case ':':
        case '\\':
            out += next;
            break;
        default:
            out += c;
            out += next;
            break; // not an escape: keep it as written
        }
    }
    return out;
}

QString VCardProperty::text() const
{
    return unescapeVCardText(value);
}

QStringList VCardProperty::components() const
{
    if (!value.contains(QLatin1Char('\\')))
        return value.split(QLatin1Char(';'));
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The pair is copied untouched, so its ";" does not split: "a\;b;c" gives "a;b" and "c".
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += c;
            current += value[++i];
        } else if (c == QLatin1Char(';')) {
            parts.append(unescapeVCardText(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(unescapeVCardText(current));
    return parts;
}

QString VCardProperty::component(qsizetype index) const
{
    if (value.contains(QLatin1Char('\\')))
        return components().value(index);
    // Steps over `index` separators: in "Doe;Jane" index 1 starts at 4. Too few separators give an
    // empty text, as value() does.
    qsizetype from = 0;
    for (qsizetype i = 0; i < index; ++i) {
        from = value.indexOf(QLatin1Char(';'), from);
        if (from < 0)
            return {};
        ++from;
    }
    const qsizetype to = value.indexOf(QLatin1Char(';'), from);
    return value.mid(from, to < 0 ? -1 : to - from);
}

const VCardProperty* VCard::first(QStringView name) const
{
    // The pointer is into `properties` and holds only until that vector changes.
    for (const VCardProperty& p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

QString VCardProperty::param(const QString& upperCaseName) const
{
    for (const auto& [name, values] : params)
        if (name == upperCaseName)
            return values.value(0);
    return {};
}

void VCardProperty::addParam(const QString& upperCaseName, const QStringList& values)
{
    // "TYPE=work;TYPE=home" ends as one entry with two values, which keeps each name unique.
    for (auto& [name, existing] : params)
        if (name == upperCaseName) {
            existing.append(values);
            return;
        }
    params.emplace_back(upperCaseName, values);
}
