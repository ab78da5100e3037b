#pragma once

#include <QList>

#include <memory>
#include <vector>

class FtpClient;

// The connections of one upload attempt: the pass's own client, which does
// the folder work and writes the state texts, and up to seven further
// logged-in connections that only send files. A further login the server
// refuses (421, too many connections) or a further connection that is lost
// is left out without a word: the pass goes on with those it has.
class FtpConnectionSet {
public:
    explicit FtpConnectionSet(FtpClient& primary);
    ~FtpConnectionSet();
    FtpConnectionSet(const FtpConnectionSet&) = delete;
    FtpConnectionSet& operator=(const FtpConnectionSet&) = delete;

    // Opens connections until `wanted` (1 to 8) are up or the server refuses one.
    void open(int wanted);
    // The connections that take the next files, the pass's own first, each in
    // the pass's current folders. With every one lost, the pass's own alone,
    // so that the files fail as on one connection.
    QList<FtpClient*> forFiles();
    // Closes the further connections.
    void close() noexcept;

private:
    FtpClient& m_primary;
    std::vector<std::unique_ptr<FtpClient>> m_further;
};
