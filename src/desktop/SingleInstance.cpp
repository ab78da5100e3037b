#include "desktop/SingleInstance.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kFolderName("vellora-instance");

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

quint64 inodeOf(const QString& path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

// The socket is open to this user only, but root reaches it anyway; a start by
// any other user must never be taken as ours.
bool peerIsThisUser(qintptr descriptor)
{
    ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString folder, std::chrono::milliseconds freeWait,
    std::chrono::milliseconds takeWait, std::chrono::milliseconds readWait, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_freeWait(freeWait)
    , m_takeWait(takeWait)
    , m_readWait(readWait)
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // A later start that found us unresponsive has put its own lock and socket
    // where ours were. Closing ours would delete its files by name, so ours are
    // left to the end of the process instead.
    if (m_server) {
        if (inodeOf(socketPath()) == m_socketInode) {
            m_server.reset();
        } else {
            m_server->disconnect();
            (void)m_server.release();
        }
    }
    if (m_lock && m_lock->isLocked() && inodeOf(lockPath()) != m_lockInode)
        (void)m_lock.release();
}

QString SingleInstanceGuard::identity()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QLatin1Char('-')
        + QString::number(::geteuid());
}

QString SingleInstanceGuard::defaultFolder()
{
    QString base;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st { };
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        base = QFile::decodeName(runtime);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    return base + QLatin1Char('/') + kFolderName;
}

QString SingleInstanceGuard::lockPath() const
{
    return m_folder + QLatin1Char('/') + identity() + QLatin1String(".lock");
}

QString SingleInstanceGuard::socketPath() const
{
    return m_folder + QLatin1Char('/') + identity() + QLatin1String(".socket");
}

void SingleInstanceGuard::prepareFolder()
{
    if (m_folder.isEmpty())
        m_folder = defaultFolder();
    if (m_folder.isEmpty())
        throw Error(QStringLiteral("No runtime or configuration folder is known for the single-instance lock"));
    m_folder = QDir::cleanPath(QDir(m_folder).absolutePath());

    const QByteArray path = QFile::encodeName(m_folder);
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            throw Error(QStringLiteral("Cannot examine the folder %1: %2").arg(m_folder, systemErrorText(errno)));
        QDir().mkpath(QFileInfo(m_folder).absolutePath());
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            throw Error(QStringLiteral("Cannot create the folder %1: %2").arg(m_folder, systemErrorText(errno)));
        if (::lstat(path.constData(), &st) != 0)
            throw Error(QStringLiteral("Cannot examine the folder %1: %2").arg(m_folder, systemErrorText(errno)));
    }
    // lstat: a symbolic link in its place is refused like any other non-folder.
    if (!S_ISDIR(st.st_mode))
        throw Error(QStringLiteral("%1 is not a folder").arg(m_folder));
    if (st.st_uid != ::geteuid())
        throw Error(QStringLiteral("The folder %1 belongs to another user").arg(m_folder));
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw Error(QStringLiteral("Cannot make the folder %1 private: %2").arg(m_folder, systemErrorText(errno)));
}

SingleInstanceGuard::StartResult SingleInstanceGuard::start(const QStringList& arguments)
{
    prepareFolder();
    m_lock = std::make_unique<QLockFile>(lockPath());
    // The running instance holds the lock for days: only a dead owner makes it stale.
    m_lock->setStaleLockTime(std::chrono::milliseconds::zero());
    if (m_lock->tryLock(0)) {
        becomeRunning();
        return StartResult::Running;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        throw Error(QStringLiteral("Cannot create the lock file %1").arg(lockPath()));

    if (handOver(arguments))
        return StartResult::HandedOver;

    // The owner is alive but did not answer: take its place.
    QFile::remove(lockPath());
    if (!m_lock->tryLock(0))
        throw Error(QStringLiteral("Cannot take over the lock file %1").arg(lockPath()));
    becomeRunning();
    return StartResult::Running;
}

bool SingleInstanceGuard::handOver(const QStringList& arguments)
{
    QLocalSocket socket;
    const QDeadlineTimer freeDeadline(m_freeWait);
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(remainingMs(freeDeadline)))
            break;
        socket.abort();
        if (freeDeadline.hasExpired())
            return false;
        // The owner may be between taking the lock and listening.
        QThread::msleep(std::min(50, remainingMs(freeDeadline)));
    }

    const QDeadlineTimer takeDeadline(m_takeWait);
    socket.write(encodeMessage(arguments));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(takeDeadline)))
            return false;
    }
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(remainingMs(takeDeadline)))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAck;
}

void SingleInstanceGuard::becomeRunning()
{
    // We hold the lock, so a socket file left here belongs to a dead or
    // superseded instance.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        const QString reason = m_server->errorString();
        m_server.reset();
        m_lock->unlock();
        throw Error(QStringLiteral("Cannot listen on %1: %2").arg(socketPath(), reason));
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
    m_lockInode = inodeOf(lockPath());
    m_socketInode = inodeOf(socketPath());
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection())
        serve(socket);
}

// Reads one message without ever blocking the running instance; a connection
// that sends anything else, or too little in time, is dropped.
void SingleInstanceGuard::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto drop = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    if (!peerIsThisUser(socket->socketDescriptor())) {
        drop();
        return;
    }

    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, drop);
    timer->start(m_readWait);

    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, timer, buffer, drop] {
        if (!timer->isActive()) {
            socket->readAll();
            return;
        }
        constexpr qsizetype kFrameMax = 4 + kMaxPayload;
        // Never more than one byte beyond the largest valid message.
        buffer->append(socket->read(kFrameMax + 1 - buffer->size()));
        if (buffer->size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer->constData());
        if (length == 0 || length > quint32(kMaxPayload)) {
            drop();
            return;
        }
        if (buffer->size() < 4 + qsizetype(length))
            return;
        const std::optional<QStringList> arguments
            = buffer->size() == 4 + qsizetype(length) ? decodePayload(buffer->mid(4)) : std::nullopt;
        if (!arguments) {
            drop();
            return;
        }
        timer->stop();
        // Answer first: the event's handler may open a modal box, and the later
        // start must not wait for that.
        // A later start that gave up waiting has closed its end: the write fails
        // and its arguments are not raised, since it runs on its own by now.
        const bool answered
            = socket->putChar(kAck) && socket->flush() && socket->state() == QLocalSocket::ConnectedState;
        socket->disconnectFromServer();
        if (!answered)
            return;
        QMetaObject::invokeMethod(
            this, [this, taken = *arguments] { Q_EMIT instanceStarted(taken); }, Qt::QueuedConnection);
    });
}

QStringList SingleInstanceGuard::cutArguments(const QStringList& arguments)
{
    QStringList cut;
    for (qsizetype i = 0; i < std::min<qsizetype>(arguments.size(), kMaxArguments); ++i) {
        QString argument = arguments.at(i);
        if (argument.size() > kMaxArgumentLength) {
            qsizetype length = kMaxArgumentLength;
            if (argument.at(length - 1).isHighSurrogate() && argument.at(length).isLowSurrogate())
                --length;
            argument.truncate(length);
        }
        cut.append(argument);
    }
    return cut;
}

QByteArray SingleInstanceGuard::encodeMessage(const QStringList& arguments)
{
    const QStringList cut = cutArguments(arguments);
    QByteArray payload;
    payload.append(char(cut.size()));
    for (const QString& argument : cut) {
        const QByteArray utf8 = argument.toUtf8();
        char length[2];
        qToBigEndian<quint16>(quint16(utf8.size()), length);
        payload.append(length, 2);
        payload.append(utf8);
    }
    char prefix[4];
    qToBigEndian<quint32>(quint32(payload.size()), prefix);
    return QByteArray(prefix, 4) + payload;
}

std::optional<QStringList> SingleInstanceGuard::decodePayload(const QByteArray& payload)
{
    if (payload.isEmpty() || payload.size() > kMaxPayload)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(payload.constData());
    const qsizetype size = payload.size();
    const int count = data[0];
    if (count > kMaxArguments)
        return std::nullopt;
    qsizetype pos = 1;
    QStringList arguments;
    for (int i = 0; i < count; ++i) {
        if (size - pos < 2)
            return std::nullopt;
        const qsizetype length = qFromBigEndian<quint16>(data + pos);
        pos += 2;
        if (size - pos < length)
            return std::nullopt;
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString argument = decoder(QByteArrayView(payload).sliced(pos, length));
        pos += length;
        if (decoder.hasError() || argument.size() > kMaxArgumentLength)
            return std::nullopt;
        arguments.append(argument);
    }
    if (pos != size)
        return std::nullopt;
    return arguments;
}

// Its meta-object here, not among the others: a program that never makes a
// guard then links no Qt Network.
#include "moc_SingleInstance.cpp" // NOLINT(bugprone-suspicious-include): moc's output, as Qt means it
