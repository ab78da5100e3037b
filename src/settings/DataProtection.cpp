#include "settings/DataProtection.h"

#include "base/Error.h"
#include "base/fs/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kTagSize = crypto_secretbox_MACBYTES;

// Key bytes that are wiped when they go out of scope.
struct MachineKey {
    unsigned char bytes[kKeySize];
    MachineKey() = default;
    MachineKey(const MachineKey&) = delete;
    MachineKey& operator=(const MachineKey&) = delete;
    ~MachineKey() { sodium_memzero(bytes, sizeof bytes); }
};

void initSodium()
{
    // Idempotent and safe to call again; only a broken library fails here.
    if (sodium_init() < 0)
        throw Error(QStringLiteral("The encryption library could not be initialised"));
}

// A key an older version left readable by every user is narrowed to its owner.
void keepKeyPrivate(const QString& path)
{
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(native.constData(), st.st_mode & 0600);
}

// False when the file is missing, unreadable or does not hold exactly one key.
bool readKey(const QString& path, MachineKey& key)
{
    keepKeyPrivate(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.read(kKeySize + 1);
    const bool valid = data.size() == kKeySize;
    if (valid)
        memcpy(key.bytes, data.constData(), kKeySize);
    sodium_memzero(data.data(), size_t(data.size()));
    return valid;
}

// Writes the key through a temporary file that is renamed into place only if no
// key exists yet, so a key another process made meanwhile is never replaced
// (that would make everything sealed under it unreadable).
void writeKeyFile(const QString& path, const unsigned char* bytes)
{
    const QFileInfo info(path);
    makeFolders(info.absolutePath(), 0700);

    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw WriteError(QStringLiteral("Cannot create the machine key %1: %2").arg(path, temp.errorString()));
    // Whoever reads the key unseals the password: its owner only.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool written = temp.write(reinterpret_cast<const char*>(bytes), kKeySize) == kKeySize && temp.flush()
        && ::fsync(temp.handle()) == 0;
    if (!written)
        throw WriteError(QStringLiteral("Cannot write the machine key %1: %2").arg(path, temp.errorString()));
    temp.close();
    if (temp.rename(path)) {
        temp.setAutoRemove(false); // it is the key now, not a temporary file
        return;
    }
    if (!QFileInfo::exists(path))
        throw WriteError(QStringLiteral("Cannot create the machine key %1: %2").arg(path, temp.errorString()));
}

void createKey(const QString& path)
{
    MachineKey key;
    crypto_secretbox_keygen(key.bytes);
    writeKeyFile(path, key.bytes);
}

} // namespace

DataProtection::DataProtection(QString keyFilePath)
    : m_keyFilePath(std::move(keyFilePath))
{
    initSodium();
}

void DataProtection::copyKeyFrom(const QString& otherKeyFilePath) const
{
    MachineKey key;
    if (!QFileInfo::exists(m_keyFilePath) && readKey(otherKeyFilePath, key))
        writeKeyFile(m_keyFilePath, key.bytes);
}

QString DataProtection::keyFileBeside(const QString& hivePath)
{
    return QFileInfo(hivePath).absolutePath() + QStringLiteral("/machine.key");
}

QByteArray DataProtection::seal(const QByteArray& plain) const
{
    MachineKey key;
    if (!readKey(m_keyFilePath, key)) {
        if (QFileInfo::exists(m_keyFilePath))
            throw Error(QStringLiteral("The machine key %1 cannot be read or is not valid").arg(m_keyFilePath));
        createKey(m_keyFilePath);
        if (!readKey(m_keyFilePath, key))
            throw Error(QStringLiteral("The machine key %1 cannot be read or is not valid").arg(m_keyFilePath));
    }

    QByteArray sealed(kNonceSize + kTagSize + plain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceSize);
    crypto_secretbox_easy(out + kNonceSize, reinterpret_cast<const unsigned char*>(plain.constData()),
        quint64(plain.size()), out, key.bytes);
    return sealed;
}

std::optional<QByteArray> DataProtection::unseal(const QByteArray& sealed) const
{
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    MachineKey key;
    if (!readKey(m_keyFilePath, key))
        return std::nullopt;

    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - kNonceSize - kTagSize, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + kNonceSize,
            quint64(sealed.size() - kNonceSize), in, key.bytes)
        != 0)
        return std::nullopt;
    return plain;
}
