#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Keeps the program to one running instance per user. The first start holds a
// lock file and listens on a local socket; a later start hands its command-line
// arguments to it and ends. Identity is the executable's file name (without its
// folder) and the user id, so two copies of the same file name in different
// folders count as one program, and another user's start never reaches ours.
//
// Both files live in a private folder (mode 0700, owned by this user) inside
// $XDG_RUNTIME_DIR, else inside the user's config folder; never in the shared
// temporary folder.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class StartResult {
        Running, // this process is the running instance now; go on with start-up
        HandedOver, // the running instance took the arguments; end at once, start nothing
    };

    static constexpr int kMaxArguments = 10;
    static constexpr int kMaxArgumentLength = 300; // UTF-16 code units
    // A message is a 4-byte big-endian length and a payload of at most this many
    // bytes: a count byte, then per argument a 2-byte big-endian length and its UTF-8.
    static constexpr int kMaxPayload = 1 + kMaxArguments * (2 + kMaxArgumentLength * 3);
    static constexpr char kAck = '\x06';

    // folder: where the lock and the socket go ("" = the user's runtime or
    // config folder). freeWait: how long a later start waits for the running
    // instance to accept it; takeWait: how long it then waits for the arguments
    // to be taken. readWait: how long the running instance gives one connection
    // to deliver its message before dropping it.
    explicit SingleInstanceGuard(QString folder = {}, std::chrono::milliseconds freeWait = std::chrono::seconds(10),
        std::chrono::milliseconds takeWait = std::chrono::seconds(10),
        std::chrono::milliseconds readWait = std::chrono::seconds(2), QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Becomes the running instance, or hands the arguments (without the program
    // name) to the one that runs. A running instance that does not answer within
    // the waits is taken over. Throws Error when the folder is unsafe or the
    // lock or socket cannot be made.
    StartResult start(const QStringList& arguments);

    bool isRunning() const { return m_server != nullptr; }
    QString folder() const { return m_folder; }
    QString lockPath() const;
    QString socketPath() const;

    // "<executable file name>-<uid>", the base of both file names.
    static QString identity();
    // The private folder inside $XDG_RUNTIME_DIR, else the user's config folder.
    static QString defaultFolder();

    // The first kMaxArguments arguments, each cut to kMaxArgumentLength
    // (never in the middle of a surrogate pair).
    static QStringList cutArguments(const QStringList& arguments);
    // The whole framed message for arguments already cut.
    static QByteArray encodeMessage(const QStringList& arguments);
    // The arguments of one payload (without the length prefix); nothing when it
    // is malformed or breaks a limit.
    static std::optional<QStringList> decodePayload(const QByteArray& payload);

Q_SIGNALS:
    // A later start handed over its arguments. Raised from the event loop, after
    // the later start was told its arguments were taken.
    void instanceStarted(const QStringList& arguments);

private:
    void prepareFolder();
    bool handOver(const QStringList& arguments);
    void becomeRunning();
    void acceptConnections();
    void serve(QLocalSocket* socket);

    QString m_folder;
    std::chrono::milliseconds m_freeWait;
    std::chrono::milliseconds m_takeWait;
    std::chrono::milliseconds m_readWait;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    // Inodes of our lock file and socket, to tell whether a later start took
    // our place while we did not answer.
    quint64 m_lockInode = 0;
    quint64 m_socketInode = 0;
};
