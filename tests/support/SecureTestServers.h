#pragma once

#include "support/ServerProcess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real servers for the secure transports, each on a free loopback port for as
// long as the object lives, started without any service manager: proftpd
// (plain FTP, or FTP over TLS with a self-signed certificate) and OpenSSH's
// sshd serving SFTP. isRunning() is false with skipReason() when a program
// is missing, and with errorText() when it did not come up.

class ProftpdServer {
public:
    enum Mode { Plain, ExplicitTls, ImplicitTls };
    struct Options {
        Mode mode = Plain;
        // Logins allowed at once for the one account (0: no limit).
        int maxClientsPerUser = 0;
        // For a delaying proxy in front: the passive data ports (0: any) and
        // the address passive replies name.
        int firstPassivePort = 0;
        int lastPassivePort = 0;
        QString masqueradeAddress {};
    };
    explicit ProftpdServer(Options options);
    ~ProftpdServer();

    bool isRunning() const { return m_port != 0; }
    QString skipReason() const { return m_skip; }
    QString errorText() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString userName() const { return QStringLiteral("vftp"); }
    QString password() const { return QStringLiteral("Ftp-secret-42"); }
    // The account's home folder, "/" on the server.
    QString rootPath() const;
    QString localPath(const QString& remotePath) const { return rootPath() + remotePath; }
    // "sha256//" + the certificate's public key hash, the form a pin takes.
    QString pin() const { return m_pin; }
    // Logins the server accepted so far.
    int loginCount() const;
    // Gives what the test wrote below rootPath() to the account, as if it had uploaded it.
    void handOver() const;

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
    int m_port = 0;
    QString m_pin;
    QString m_skip;
    QString m_error;
};

class SshdServer {
public:
    SshdServer();
    ~SshdServer();

    bool isRunning() const { return m_port != 0; }
    QString skipReason() const { return m_skip; }
    QString errorText() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    // A system account kept for these tests, with a fresh password each run.
    QString userName() const { return QStringLiteral("vellora-sftptest"); }
    QString password() const { return m_password; }
    // An ed25519 key the server accepts for the account.
    QString keyFile() const;
    // "SHA256:..." as ssh-keygen -l shows the host key.
    QString hostKeyFingerprint() const { return m_fingerprint; }
    // A folder the account may write, as an absolute path with its "/".
    QString rootPath() const;
    QString localPath(const QString& remotePath) const { return remotePath; }
    // Gives what the test wrote below rootPath() to the account, as if it had uploaded it.
    void handOver() const;

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
    int m_port = 0;
    QString m_password;
    QString m_fingerprint;
    QString m_skip;
    QString m_error;
};

// True when something accepts connections on the loopback port.
bool loopbackPortAccepts(int port);
