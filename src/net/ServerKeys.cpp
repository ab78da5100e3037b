/*
 * Turns a server's TLS or SSH key into the text form FtpClient shows and compares; an empty string
 * means there was no usable key.
 */
#include "net/ServerKeys.h"

#include <QByteArray>
#include <QCryptographicHash>

QString tlsPublicKeyPin(X509* certificate)
{
    // The key still belongs to the certificate and must not be freed here.
    EVP_PKEY* key = certificate ? X509_get0_pubkey(certificate) : nullptr;
    if (!key)
        return {};
    // Starting from null makes i2d_PUBKEY allocate the buffer, which OPENSSL_free releases after
    // hashing.
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    if (length <= 0)
        return {};
    const QByteArray hash
        = QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(der), length), QCryptographicHash::Sha256);
    OPENSSL_free(der);
    return QStringLiteral("sha256//") + QString::fromLatin1(hash.toBase64());
}

QString sshHostKeyFingerprint(const curl_khkey* key)
{
    if (!key || !key->key)
        return {};
    // libcurl gives the raw blob with its length, or base64 text without one.
    const QByteArray blob
        = key->len ? QByteArray(key->key, qsizetype(key->len)) : QByteArray::fromBase64(QByteArray(key->key));
    const QByteArray hash = QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    // 32 hash bytes give 44 base64 characters, 43 without the final "=".
    return QStringLiteral("SHA256:")
        + QString::fromLatin1(hash.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}
