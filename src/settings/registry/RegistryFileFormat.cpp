#include "settings/registry/RegistryFileFormat.h"

#include "base/Error.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");
constexpr int kRegSz = 1;
constexpr int kRegBinary = 3;
constexpr int kRegDword = 4;
constexpr int kMaxLine = 80;

[[noreturn]] void fail(int lineNumber, const QString& what)
{
    throw Error(QStringLiteral("line ") + QString::number(lineNumber) + QStringLiteral(": ") + what);
}

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        if (bytes.size() % 2 != 0)
            throw Error(QStringLiteral("UTF-16 text of odd length"));
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        QString text = decoder(bytes.mid(2));
        if (decoder.hasError())
            throw Error(QStringLiteral("invalid UTF-16 text"));
        return text;
    }
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    if (decoder.hasError())
        throw Error(QStringLiteral("invalid UTF-8 text"));
    return text;
}

// A quoted text starting at text[pos] == '"'; pos ends after the closing quote.
// "\\" and "\"" are the escapes; any other backslash stands for itself, as
// hand-written Windows paths often leave it.
bool readQuoted(const QString& text, qsizetype& pos, QString& out)
{
    out.clear();
    ++pos;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c == QLatin1Char('\\') && pos + 1 < text.size()
            && (text[pos + 1] == QLatin1Char('\\') || text[pos + 1] == QLatin1Char('"'))) {
            out += text[pos + 1];
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    return false;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool parseHexNumber(QStringView digits, quint32& value, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return false;
    value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + quint32(d);
    }
    return true;
}

QByteArray parseHexBytes(const QString& list, int lineNumber)
{
    QByteArray bytes;
    const QStringList parts = list.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty() && i == parts.size() - 1)
            break; // a trailing comma, or an empty list
        quint32 byte = 0;
        if (!parseHexNumber(part, byte, 2))
            fail(lineNumber, QStringLiteral("bad hex byte \"") + part + QLatin1Char('"'));
        bytes.append(char(byte));
    }
    return bytes;
}

RegistryValue valueFromHex(int type, const QByteArray& bytes)
{
    if (type == kRegBinary)
        return RegistryValue::fromBinary(bytes);
    if (type == kRegDword && bytes.size() == 4)
        return RegistryValue::fromInteger(qFromLittleEndian<qint32>(bytes.constData()));
    if (type == kRegSz && bytes.size() % 2 == 0) {
        QByteArray body = bytes;
        if (body.endsWith(QByteArray(2, '\0')))
            body.chop(2);
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        QString text = decoder(body);
        if (!decoder.hasError())
            return RegistryValue::fromString(text);
    }
    return RegistryValue::fromOther(type, bytes);
}

// The data after "=": a quoted text, dword:, hex:, hex(n): or "-".
// Returns false for "-" (the value is to be deleted).
bool parseData(const QString& data, int lineNumber, RegistryValue& value)
{
    if (data == QLatin1String("-"))
        return false;
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(data, pos, text))
            fail(lineNumber, QStringLiteral("unterminated text"));
        if (!data.mid(pos).trimmed().isEmpty())
            fail(lineNumber, QStringLiteral("text after the closing quote"));
        value = RegistryValue::fromString(text);
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        quint32 number = 0;
        if (!parseHexNumber(QStringView(data).mid(6).trimmed(), number, 8))
            fail(lineNumber, QStringLiteral("bad dword value"));
        value = RegistryValue::fromInteger(qint32(number));
        return true;
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        int type = kRegBinary;
        qsizetype pos = 3;
        if (pos < data.size() && data[pos] == QLatin1Char('(')) {
            const qsizetype close = data.indexOf(QLatin1Char(')'), pos);
            quint32 number = 0;
            if (close < 0 || !parseHexNumber(QStringView(data).mid(pos + 1, close - pos - 1), number, 8))
                fail(lineNumber, QStringLiteral("bad hex type"));
            type = int(number);
            pos = close + 1;
        }
        if (pos >= data.size() || data[pos] != QLatin1Char(':'))
            fail(lineNumber, QStringLiteral("missing \":\" after hex"));
        value = valueFromHex(type, parseHexBytes(data.mid(pos + 1), lineNumber));
        return true;
    }
    fail(lineNumber, QStringLiteral("unknown value data"));
}

// The key path below the root, or throws when the section lies elsewhere.
QString sectionPath(const QString& section, const QString& rootName, int lineNumber)
{
    if (!section.startsWith(rootName, Qt::CaseInsensitive))
        fail(lineNumber, QStringLiteral("key outside ") + rootName);
    QString rest = section.mid(rootName.size());
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('\\')))
        fail(lineNumber, QStringLiteral("key outside ") + rootName);
    return rest;
}

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

QByteArray utf16WithTerminator(const QString& text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

// "prefix" followed by the bytes, wrapped as the registry editor wraps them:
// no line longer than 80 characters, each continued line ending in "\".
void appendHex(QString& out, const QString& prefix, const QByteArray& bytes)
{
    QString line = prefix;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString token = QStringLiteral("%1").arg(uchar(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i + 1 < bytes.size())
            token += QLatin1Char(',');
        if (i > 0 && line.size() + token.size() > kMaxLine - 1) {
            out += line + QStringLiteral("\\\r\n");
            line = QStringLiteral("  ");
        }
        line += token;
    }
    out += line + QStringLiteral("\r\n");
}

void appendValue(QString& out, const RegistryTree::NamedValue& named)
{
    const QString name
        = named.name.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + escaped(named.name) + QLatin1Char('"');
    const RegistryValue& v = named.value;
    switch (v.kind) {
    case RegistryValue::Kind::String:
        if (hasControlCharacter(v.text))
            appendHex(out, name + QStringLiteral("=hex(1):"), utf16WithTerminator(v.text));
        else
            out += name + QStringLiteral("=\"") + escaped(v.text) + QStringLiteral("\"\r\n");
        break;
    case RegistryValue::Kind::Integer:
        out += name + QStringLiteral("=dword:") + QStringLiteral("%1").arg(quint32(v.integer), 8, 16, QLatin1Char('0'))
            + QStringLiteral("\r\n");
        break;
    case RegistryValue::Kind::Binary:
        appendHex(out, name + QStringLiteral("=hex:"), v.bytes);
        break;
    case RegistryValue::Kind::Other:
        appendHex(out, name + QStringLiteral("=hex(") + QString::number(v.rawType, 16) + QStringLiteral("):"), v.bytes);
        break;
    }
}

void appendNode(QString& out, const RegistryTree::Node& node, const QString& path, bool isRoot)
{
    if (!isRoot || node.hasValues()) {
        out += QLatin1Char('[') + path + QStringLiteral("]\r\n");
        for (const RegistryTree::NamedValue* v : node.orderedValues())
            appendValue(out, *v);
        out += QStringLiteral("\r\n");
    }
    // Depth is bounded by RegistryTree::kMaxDepth.
    for (const RegistryTree::Node* child : node.sortedChildren())
        appendNode(out, *child, path + QLatin1Char('\\') + child->name, false);
}

} // namespace

RegistryTree parseRegistryFile(const QByteArray& bytes, const QString& rootName)
{
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }

    RegistryTree tree;
    bool headerSeen = false;
    // The section's key; values go into it until the next section, and only
    // a section changes the keys, so the pointer stays good meanwhile.
    RegistryTree::Node* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            if (line != kHeader5 && line != kHeader4)
                fail(lineNumber, QStringLiteral("not a registry file"));
            headerSeen = true;
            continue;
        }
        if (line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                fail(lineNumber, QStringLiteral("unterminated key"));
            QString section = line.mid(1, line.size() - 2);
            const bool deleting = section.startsWith(QLatin1Char('-'));
            if (deleting)
                section.remove(0, 1);
            const QString path = sectionPath(section, rootName, lineNumber);
            try {
                current = nullptr;
                if (deleting)
                    tree.remove(path);
                else
                    current = &tree.create(path);
            } catch (const Error& e) {
                fail(lineNumber, e.message());
            }
            continue;
        }

        QString name;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            if (!readQuoted(line, pos, name))
                fail(lineNumber, QStringLiteral("unterminated value name"));
        } else {
            fail(lineNumber, QStringLiteral("unexpected text"));
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            fail(lineNumber, QStringLiteral("missing \"=\""));
        QString data = line.mid(pos + 1).trimmed();
        if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            // Long binary data goes on over lines that end in a backslash.
            while (data.endsWith(QLatin1Char('\\'))) {
                data.chop(1);
                // A truncated file ends on the backslash: nothing, or only a blank line, follows.
                if (++i >= lines.size() || lines[i].trimmed().isEmpty())
                    fail(lineNumber, QStringLiteral("file ends inside a value"));
                data += lines[i].trimmed();
            }
        }
        if (!current)
            fail(lineNumber, QStringLiteral("value outside a key"));
        RegistryValue value;
        if (parseData(data, lineNumber, value))
            current->setValue(name, value);
        else
            current->removeValue(name);
    }
    if (!headerSeen)
        throw Error(QStringLiteral("not a registry file (no header)"));
    return tree;
}

QByteArray formatRegistryFile(const RegistryTree& tree, const QString& rootName)
{
    QString out = kHeader5 + QStringLiteral("\r\n\r\n");
    appendNode(out, tree.root(), rootName, true);
    return out.toUtf8();
}
