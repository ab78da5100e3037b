#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class FtpClient;

// The connections of one upload attempt, each driven by a thread of its own:
// libcurl waits, blocking, for the replies that end a transfer, so on one
// thread every connection would wait for the slowest of the others.
//
// The pass's own client does the folder work on the calling thread and, while
// it sends a file, on its worker; the two never use it at once (the caller
// touches it only while no file of it is running). Up to seven further
// clients log in and send files on their own workers and are never touched by
// another thread. A further login the server refuses (421, too many
// connections) or a further connection that is lost is left out without a
// word: the pass goes on with those it has.
//
// Every method is called on the thread that made the set. The pass's own
// state texts reach its state handler on that thread (queued while a worker
// drives the client, passed on by collect()); no worker touches anything
// else of the caller's.
class FtpConnectionSet {
public:
    // A file to send: its place in the listing, its name and the folders.
    struct File {
        int index = 0;
        QString name;
        QString localDir;
        QString remoteDir;
    };
    // How it went: an empty error text when it was sent.
    struct Sent {
        int index = 0;
        QString error;
    };

    explicit FtpConnectionSet(FtpClient& primary);
    ~FtpConnectionSet();
    FtpConnectionSet(const FtpConnectionSet&) = delete;
    FtpConnectionSet& operator=(const FtpConnectionSet&) = delete;

    // Logs in further connections, all at once, until `wanted` (1 to 8) are
    // up or the server refuses the rest, letting the window process its
    // messages meanwhile.
    void open(int wanted);
    // open() in two halves, so that the pass's own client can prepare the
    // folders on the calling thread while the further ones log in: the
    // logins begin, then the wait for them; with `keepOnlyPrimary` the
    // further ones that came up are closed again.
    void beginLogins(int wanted);
    void awaitLogins(bool keepOnlyPrimary = false);
    // The connections that are up, the pass's own included.
    int count() const;
    // A connection free to take the next file, or -1. A lost one takes none
    // while another is up; with every one lost the pass's own, so that the
    // files fail as on one connection.
    int freeConnection() const;
    void start(int connection, const File& file);
    // Waits up to 10 ms for files to end, passing on the pass's own state
    // texts and letting the window process its messages; the files that ended.
    QList<Sent> collect();
    // Closes the further connections and gives the pass's own client its
    // handlers back. Waits for a running file.
    void close() noexcept;

private:
    struct Shared;
    class Worker;

    void passOnStates();

    FtpClient& m_primary;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::function<void()> m_restoreHandlers;
};
