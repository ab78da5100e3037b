#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "support/ServerProcess.h"

// A real FTP server (Debian's pyftpdlib under /usr/bin/python3) on a free
// loopback port, serving a temporary folder, for as long as the object lives.
// Faults can be switched on for tests of failing uploads, and a small FTP
// proxy can run beside it on another loopback address and the same port.
class FtpTestServer {
public:
    struct Options {
        // Accounts, all with full rights on the root.
        QList<QPair<QString, QString>> users { { QStringLiteral("user"), QStringLiteral("secret") } };
        // Closes the control connection when a connection sends its Nth STOR (1-based; 0 = never).
        int closeAtStor = 0;
        // With closeAtStor: only the first connection that gets there is closed.
        bool closeOnce = false;
        // File names whose STOR the server refuses (550).
        QStringList refuseStore;
        // User names refused already at USER (530), before any password.
        QStringList refuseUsers;
        // The remote folder a session starts in after login, as an account's
        // home folder ("/home/user"); created when missing. Empty: the root.
        QString homeFolder;
        // NLST answers and opens its data connection, then sends nothing on
        // it, like a firewall that swallows the data connection.
        bool stallListing = false;
        // Every STOR is answered only after this many milliseconds: a slow
        // upload that a test can interrupt.
        int storDelayMilliseconds = 0;
        // When given, only the STORs of these file names (under a temporary
        // prefix too) wait storDelayMilliseconds, and the other connections
        // go on meanwhile (without it every STOR holds up the whole server).
        QStringList slowStore;
        // Every command the client sends becomes an event "CMD <line>" (see commands()).
        bool logCommands = false;
        // Names (any bytes) added to every name and long listing, as files
        // that are not there: what a hostile server may list.
        QList<QByteArray> listExtra;
        // NLST sends names for ever.
        bool endlessListing = false;
        // This many names ("n-000001.htm" on) added to every name and long
        // listing, as files that are not there: a long but finite listing.
        int listedNames = 0;
        // "VERB N": the first connection that sends its Nth VERB is closed there.
        QString closeAtCommand;
        // When set (e.g. "127.0.0.2"), a proxy listens there on port(): it
        // takes "USER user@proxyHost", refuses any other host, and logs in
        // to the server as "user".
        QString proxyAddress;
        QString proxyHost = QStringLiteral("ftp.example.test");
    };

    FtpTestServer();
    explicit FtpTestServer(Options options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // False, with errorText(), when the server did not come up.
    bool isRunning() const { return m_port != 0; }
    QString errorText() const { return m_error; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    // The local folder that is "/" on the server.
    QString rootPath() const;
    // The local path of a remote path ("/zun/ab/x.htm").
    QString localPath(const QString& remotePath) const;
    // Every folder and file below the root, sorted, as remote paths; folders end in "/".
    QStringList remoteTree() const;

    // The server's event lines so far (see ftp_server.py): "CONNECT", "LOGIN user", ...
    QStringList events() const;
    // Events beginning with the given word, with the word removed.
    QStringList events(const QString& kind) const;
    // The command lines the clients sent, with logCommands.
    QStringList commands() const { return events(QStringLiteral("CMD")); }
    int loginCount() const { return int(events(QStringLiteral("LOGIN")).size()); }

    // Stops the server (also done by the destructor).
    void stop();
    // Starts it again on the same port and folder, after stop().
    void restart();

private:
    void start();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    ServerProcess m_process;
    int m_port = 0;
    QString m_error;
};
