#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// The last good download of one part of a source (the calendar, the
// contacts), with what the server said to recognise it again (ETag,
// Last-Modified, ctag, sync-token). It is there only to answer a conditional
// request: the pass never publishes it when the server cannot be asked.
struct CachedDownload {
    QByteArray identity; // what was asked, hashed: the address, collection, user
    QMap<QByteArray, QByteArray> tags;
    QByteArray text;
};

// One folder per profile, owner-only; each part is one file written whole.
class SourceCache {
public:
    // An empty folder keeps nothing.
    explicit SourceCache(QString folder);

    // Nothing when the file is missing, unreadable or for another identity.
    std::optional<CachedDownload> load(const QString& part, const QByteArray& identity) const;
    // Failures are silent: the next pass downloads in full.
    void store(const QString& part, const CachedDownload& download) const;

    // A hash of the parts that name what was asked; no secret is kept in clear.
    static QByteArray identityOf(const QStringList& parts);

private:
    QString filePath(const QString& part) const;

    QString m_folder;
};
