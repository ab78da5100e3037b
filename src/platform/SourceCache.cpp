/*
 * Keeps each part's download in a file of its own: a first line naming the format, the identity,
 * the tags, an empty line and the text. store() writes that form and load() reads it back, giving
 * nothing unless both the format line and the identity match.
 */
#include "platform/SourceCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// A header of "name value" lines, an empty line, then the text.
const QByteArray kMagic = "vellora-source-cache 1";

} // namespace

SourceCache::SourceCache(QString folder)
    : m_folder(std::move(folder))
{
}

QString SourceCache::filePath(const QString& part) const
{
    return QDir(m_folder).filePath(part + QStringLiteral(".cache"));
}

QByteArray SourceCache::identityOf(const QStringList& parts)
{
    // The line break keeps neighbouring parts apart: "ab", "c" and "a", "bc" give different
    // hashes.
    return QCryptographicHash::hash(parts.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

std::optional<CachedDownload> SourceCache::load(const QString& part, const QByteArray& identity) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    QFile f(filePath(part));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    // The first empty line ends the header; later ones belong to the text.
    const qsizetype split = all.indexOf("\n\n");
    if (split < 0)
        return std::nullopt;
    const QList<QByteArray> lines = all.left(split).split('\n');
    if (lines.isEmpty() || lines.first() != kMagic)
        return std::nullopt;
    CachedDownload d;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype blank = lines[i].indexOf(' ');
        const QByteArray name = blank < 0 ? lines[i] : lines[i].left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : lines[i].mid(blank + 1);
        if (name == "identity")
            d.identity = value;
        else
            d.tags.insert(name, QByteArray::fromPercentEncoding(value));
    }
    if (d.identity != identity)
        return std::nullopt;
    d.text = all.mid(split + 2);
    return d;
}

void SourceCache::store(const QString& part, const CachedDownload& d) const
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return;
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray head = kMagic + "\nidentity " + d.identity + '\n';
    // Percent-encoding keeps line breaks out of the values, where they would end a header line
    // early.
    for (auto it = d.tags.constBegin(); it != d.tags.constEnd(); ++it)
        head += it.key() + ' ' + it.value().toPercentEncoding() + '\n';
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a write
    // that fails leaves the last good download in place.
    QSaveFile f(filePath(part));
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Narrowed before any content is written.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(head + '\n');
    f.write(d.text);
    f.commit();
}
