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

// One folder per profile, owner-only (0700, its files 0600, whatever the
// umask); each part is one file written whole. What another account could
// have put there is never read: the folders from the cache base down must be
// the user's own and writable by no one else, and each file a regular file of
// the user's, opened without following a link and read within a size limit.
class SourceCache {
public:
    // A download kept may be as large as the largest answer, and its header.
    static constexpr qint64 kDefaultMaxFileBytes = (64LL << 20) + (1LL << 20);

    // An empty folder keeps nothing. Otherwise the folder is made (and its
    // missing parents, 0700) or checked at once: a folder or entry in the
    // user's own cache that is not as it should be is removed and made anew;
    // one that is not in the user's own cache (the cache base, or a folder above
    // the profile's in a place others may write) throws WriteError naming it.
    explicit SourceCache(const QString& folder, qint64 maxFileBytes = kDefaultMaxFileBytes);

    // Nothing when the file is missing, unreadable, not the user's own regular
    // file (it is then removed), over the size limit, or for another identity.
    std::optional<CachedDownload> load(const QString& part, const QByteArray& identity) const;
    // Failures are silent: the next pass downloads in full.
    void store(const QString& part, const CachedDownload& download) const;

    // A hash of the parts that name what was asked; no secret is kept in clear.
    static QByteArray identityOf(const QStringList& parts);

private:
    void prepareFolder();

    QString m_folder;
    qint64 m_maxFileBytes;
};
