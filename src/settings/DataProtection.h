#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Seals short secrets (the stored FTP password) with authenticated encryption
// under a machine key: one key file beside the hive of the profiles. Anyone who
// can read the key file can unseal, so the key, like the hive and their folder,
// is readable by its owner only; a key left readable by all is narrowed when it
// is next read. The key file is created on first seal.
//
// A sealed value is the random nonce followed by the encrypted text and its tag.
class DataProtection {
public:
    explicit DataProtection(QString keyFilePath);

    // The key file that belongs to a hive file: "machine.key" in its folder.
    static QString keyFileBeside(const QString& hivePath);

    const QString& keyFilePath() const { return m_keyFilePath; }

    // Creates the key file when it is missing. Throws Error when the key can be
    // neither read nor created, or when the file holds no valid key.
    QByteArray seal(const QByteArray& plain) const;

    // Empty when the value was not sealed under this key, was altered, or the
    // key file is missing or corrupt. Never creates the key file.
    std::optional<QByteArray> unseal(const QByteArray& sealed) const;

    // Takes over the key of another place (where an older version kept the
    // hive) when this one has none yet; nothing when that key is missing or not
    // valid. Throws WriteError when the key cannot be written.
    void copyKeyFrom(const QString& otherKeyFilePath) const;

private:
    QString m_keyFilePath;
};
