/*
 * Starts real proftpd and sshd servers on loopback ports for tests, each with its files in a
 * temporary folder. Both constructors go the same way: check what is installed, prepare account
 * and keys, write a configuration, start the program and wait until its port accepts connections.
 * What the machine lacks ends in m_skip, and a step that is seen to fail ends in m_error. After a
 * failed start m_port is set back to 0. The sshd account is the exception to the private folder:
 * it belongs to the system and is shared between test processes under a lock.
 */
#include "support/SecureTestServers.h"

#include "support/LoopbackPort.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces what the file held. It is closed on return, so a program started next reads the whole
// text.
bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// Runs a program to its end; its standard output, or a null string when it failed.
QString run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    return ServerProcess::run(program, args, input);
}

// Tries the port every 50 ms for at most 20 s; false when the time is up or the process has ended.
bool waitForPort(int port, ServerProcess& process)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (loopbackPortAccepts(port))
            return true;
        // Also notices a server that gave up at once.
        if (!process.running())
            return false;
        QThread::msleep(50);
    }
    return false;
}

QString randomText()
{
    // Base 36 gives up to 13 digits and lower-case letters, so no colon or line break can upset
    // the "user:password" line for chpasswd.
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

// Makes a real TCP connection and drops it at once, so the server sees a client that sends
// nothing. If socket() fails, connect() fails on the -1 as well and the answer is false.
bool loopbackPortAccepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// --- proftpd ---------------------------------------------------------------------

ProftpdServer::ProftpdServer(Options options)
{
    const QString proftpd = QStringLiteral("/usr/sbin/proftpd");
    if (!QFileInfo::exists(proftpd)) {
        m_skip = QStringLiteral("proftpd is not installed (scripts/install-deps installs proftpd-core)");
        return;
    }
    // Plain FTP runs without mod_tls, so only the TLS modes are skipped when it is missing.
    if (options.mode != Plain && !QFileInfo::exists(QStringLiteral("/usr/lib/proftpd/mod_tls.so"))) {
        m_skip = QStringLiteral("proftpd's mod_tls is not installed (package proftpd-mod-crypto)");
        return;
    }
    // QTemporaryDir makes its folder accessible to its owner alone. The 0755 below lets the
    // server, running as nobody, reach the served folder inside it.
    const QString d = m_dir.path();
    QDir().mkpath(rootPath());
    // The virtual account maps to "nobody", who owns the served folder.
    ::chown(QFile::encodeName(rootPath()).constData(), 65534, 65534);
    ::chmod(QFile::encodeName(d).constData(), 0755);
    // The hash ends with a line break, which must go, or it would cut the passwd line in two.
    const QString hash
        = run(QStringLiteral("openssl"), { QStringLiteral("passwd"), QStringLiteral("-6"), password() }).trimmed();
    if (hash.isEmpty()) {
        m_error = QStringLiteral("openssl passwd failed");
        return;
    }
    // The fields are name, hash, user id, group id, an empty comment, home and shell. The ids
    // match the owner given to the served folder above, and the home is what "DefaultRoot ~" turns
    // into "/" for the client.
    writeText(d + QStringLiteral("/passwd"),
        userName() + QLatin1Char(':') + hash + QStringLiteral(":65534:65534::") + rootPath()
            + QStringLiteral(":/bin/false\n"));
    ::chmod(QFile::encodeName(d + QStringLiteral("/passwd")).constData(), 0600);
    writeText(d + QStringLiteral("/group"), userName() + QStringLiteral(":x:65534:\n"));

    QString tls; // no mod_tls loaded for plain FTP
    if (options.mode != Plain) {
        const QString cert = d + QStringLiteral("/cert.pem");
        const QString key = d + QStringLiteral("/key.pem");
        // A self-signed certificate for localhost and 127.0.0.1. Its key has no passphrase, so
        // proftpd can start without asking for one.
        if (run(QStringLiteral("openssl"),
                { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                    QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                    QStringLiteral("-out"), cert })
                .isNull()) {
            m_error = QStringLiteral("openssl req failed");
            return;
        }
        // The pin is the base64 SHA-256 of the public key in DER form, not of the whole
        // certificate, written as curl takes it: "sha256//" and the hash. The path stands in
        // single quotes for the shell, so it must not contain one.
        const QString pin = run(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("openssl x509 -in '%1' -pubkey -noout | openssl pkey -pubin -outform der"
                               " | openssl dgst -sha256 -binary | base64")
                    .arg(cert) })
                                .trimmed();
        m_pin = QStringLiteral("sha256//") + pin;
        // With TLSRequired on, a client that does not switch to TLS is refused; no certificate is
        // asked of the client.
        tls = QStringLiteral("TLSEngine on\nTLSLog %1/tls.log\nTLSProtocol TLSv1.2 TLSv1.3\n"
                             "TLSECCertificateFile %2\nTLSECCertificateKeyFile %3\n"
                             "TLSRequired on\nTLSVerifyClient off\n")
                  .arg(d, cert, key);
        // With this option TLS begins with the connection itself, without an AUTH command first.
        if (options.mode == ImplicitTls)
            tls += QStringLiteral("TLSOptions UseImplicitSSL\n");
    }
    // The port is free but not reserved: it stays open to others until proftpd binds it.
    m_port = closedLoopbackPort();
    // %1 loads mod_tls and must come before the TLS directives in %5, which proftpd would not know
    // otherwise. %3 is the temporary folder, %4 the optional limit per user. Optional parts are
    // empty strings when unused; passive ports 40000 and 40009 become "PassivePorts 40000 40009".
    // The AUTH log written here is what loginCount() reads.
    const QString conf
        = QStringLiteral(
            "ModulePath /usr/lib/proftpd\n"
            "%1"
            "ServerName \"loopback test\"\nServerType standalone\nDefaultServer on\n"
            "DefaultAddress 127.0.0.1\nSocketBindTight on\nUseIPv6 off\nPort %2\n"
            "User nobody\nGroup nogroup\nUseReverseDNS off\n"
            "ScoreboardFile %3/scoreboard\nPidFile %3/proftpd.pid\nDelayEngine off\nWtmpLog off\n"
            "RequireValidShell off\nAuthOrder mod_auth_file.c\nAuthUserFile %3/passwd\nAuthGroupFile %3/group\n"
            "DefaultRoot ~\nMaxInstances 100\nAllowOverwrite on\nTimeoutIdle 600\n"
            "SystemLog %3/system.log\nExtendedLog %3/commands.log AUTH\n"
            "%4%5")
              .arg(options.mode != Plain ? QStringLiteral("LoadModule mod_tls.c\n") : QString())
              .arg(m_port)
              .arg(d)
              .arg(options.maxClientsPerUser > 0
                      ? QStringLiteral("MaxClientsPerUser %1 \"Too many connections\"\n").arg(options.maxClientsPerUser)
                      : QString())
              .arg(tls
                  + (options.firstPassivePort > 0 ? QStringLiteral("PassivePorts %1 %2\n")
                                                        .arg(options.firstPassivePort)
                                                        .arg(options.lastPassivePort)
                                                  : QString())
                  + (options.masqueradeAddress.isEmpty()
                          ? QString()
                          : QStringLiteral("MasqueradeAddress %1\n").arg(options.masqueradeAddress)));
    writeText(d + QStringLiteral("/proftpd.conf"), conf);
    // With -n proftpd stays in the foreground, so m_process holds the server itself and can stop
    // it. The port is only waited for when the start succeeded.
    if (!m_process.start(proftpd,
            { QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-c"), d + QStringLiteral("/proftpd.conf") },
            d + QStringLiteral("/server.out"))
        || !waitForPort(m_port, m_process)) {
        QFile out(d + QStringLiteral("/server.out"));
        out.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("proftpd did not come up: ") + QString::fromUtf8(out.readAll());
        m_port = 0;
    }
}

ProftpdServer::~ProftpdServer()
{
    // Runs before the members are destroyed, so the server is gone before its temporary folder is.
    m_process.stop();
}

QString ProftpdServer::rootPath() const
{
    return m_dir.path() + QStringLiteral("/home");
}

int ProftpdServer::loginCount() const
{
    QFile f(m_dir.path() + QStringLiteral("/commands.log"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The AUTH class logs USER and PASS; a PASS answered 230 is a login.
    int count = 0;
    // A line with "PASS (hidden)" followed by 230 counts, one with 530 does not. The spaces keep
    // 230 from matching inside a longer number.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains("PASS") && line.contains(" 230 "))
            ++count;
    return count;
}

void ProftpdServer::handOver() const
{
    // Files that a test puts into the folder belong to the test's user. This gives them to the ids
    // of the virtual account, so that a client can change or delete them.
    run(QStringLiteral("/bin/chown"), { QStringLiteral("-R"), QStringLiteral("65534:65534"), rootPath() });
}

// --- sshd ----------------------------------------------------------------------

SshdServer::SshdServer()
{
    const QString sshd = QStringLiteral("/usr/sbin/sshd");
    if (!QFileInfo::exists(sshd) || !QFileInfo::exists(QStringLiteral("/usr/bin/ssh-keygen"))) {
        m_skip = QStringLiteral("sshd is not installed (scripts/install-deps installs openssh-server)");
        return;
    }
    if (::geteuid() != 0) {
        m_skip = QStringLiteral("sshd tests need root: they keep an account of their own");
        return;
    }
    // The 0755 below opens the temporary folder to the sftp account, which is another user than
    // the root that made it.
    const QString d = m_dir.path();
    ::chmod(QFile::encodeName(d).constData(), 0755);
    // The account and its password are shared by the test processes that run
    // at once: made once, under a lock, the password kept where only root reads.
    const int lock = ::open("/run/lock/vellora-sftptest.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // flock() waits here while another test process sets up the account, so the steps up to
    // close() run in one process at a time.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        m_error = QStringLiteral("cannot lock /run/lock/vellora-sftptest.lock");
        return;
    }
    const QString passwordFile = QStringLiteral("/run/vellora-sftptest.password");
    // id fails for an unknown user, so the account is created once and found by later runs.
    if (run(QStringLiteral("/usr/bin/id"), { userName() }).isNull())
        run(QStringLiteral("/usr/sbin/useradd"),
            { QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                QStringLiteral("/nonexistent"), QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                userName() });
    QFile stored(passwordFile);
    if (stored.open(QIODevice::ReadOnly))
        m_password = QString::fromUtf8(stored.readAll()).trimmed();
    stored.close();
    // A stored password is reused, since a new one would lock out the test processes already
    // working with the old one. Only a missing or empty file leads to a new password.
    if (m_password.isEmpty()) {
        const QString fresh = QStringLiteral("Sftp-") + randomText();
        // chpasswd reads the line from its standard input, which keeps the password out of the
        // process list. It prints nothing on success, so the test is for a null string, not an
        // empty one.
        if (!run(QStringLiteral("/usr/sbin/chpasswd"), {},
                (userName() + QLatin1Char(':') + fresh + QLatin1Char('\n')).toUtf8())
                 .isNull()
            && writeText(passwordFile, fresh)) {
            ::chmod(QFile::encodeName(passwordFile).constData(), 0600);
            // Set only once the system and the file both have the password; otherwise it stays
            // empty and the check below reports the failure.
            m_password = fresh;
        }
    }
    ::close(lock); // also releases the lock
    if (m_password.isEmpty()) {
        m_error = QStringLiteral("cannot set up the account ") + userName();
        return;
    }
    const QString hostKey = d + QStringLiteral("/hostkey");
    QDir().mkpath(d + QStringLiteral("/authkeys"));
    QDir().mkpath(rootPath());
    // Two key pairs: the first identifies the server, the second logs the client in. ssh-keygen
    // puts each public half beside its key with ".pub" added, and both are used below.
    if (run(QStringLiteral("/usr/bin/ssh-keygen"),
            { QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                QStringLiteral("-f"), hostKey })
            .isNull()
        || run(QStringLiteral("/usr/bin/ssh-keygen"),
            { QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"), QString(),
                QStringLiteral("-f"), keyFile() })
               .isNull()) {
        m_error = QStringLiteral("ssh-keygen failed");
        return;
    }
    // The file is named after the account because AuthorizedKeysFile looks for "authkeys/%u".
    QFile::copy(keyFile() + QStringLiteral(".pub"), d + QStringLiteral("/authkeys/") + userName());
    const QString uid = run(QStringLiteral("/usr/bin/id"), { QStringLiteral("-u"), userName() }).trimmed();
    ::chown(QFile::encodeName(rootPath()).constData(), uid.toUInt(), uid.toUInt());
    ::chmod(QFile::encodeName(keyFile()).constData(), 0600);
    // "256 SHA256:... comment (ED25519)"
    m_fingerprint
        = run(QStringLiteral("/usr/bin/ssh-keygen"), { QStringLiteral("-lf"), hostKey + QStringLiteral(".pub") })
              .section(QLatin1Char(' '), 1, 1);
    m_port = closedLoopbackPort();
    // arg() replaces only % with a digit, so %u is left for sshd to expand. No ChrootDirectory is
    // set, so clients see real paths and rootPath() is also the remote path. internal-sftp runs
    // inside sshd and needs no login shell, which this account does not have.
    writeText(d + QStringLiteral("/sshd_config"),
        QStringLiteral("ListenAddress 127.0.0.1\nPort %1\nHostKey %2\nPidFile %3/sshd.pid\n"
                       "AuthorizedKeysFile %3/authkeys/%u\nPasswordAuthentication yes\n"
                       "KbdInteractiveAuthentication no\nUsePAM no\nPermitRootLogin no\nAllowUsers %4\n"
                       "Subsystem sftp internal-sftp\nForceCommand internal-sftp\nStrictModes no\n"
                       "MaxStartups 50\nLogLevel VERBOSE\n")
            .arg(m_port)
            .arg(hostKey, d, userName()));
    // sshd does not start without its privilege separation folder, which may be absent where no
    // system sshd has run.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    // -D keeps sshd in the foreground for m_process, and -e sends its log to standard error
    // instead of the system log.
    if (!m_process.start(sshd,
            { QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), d + QStringLiteral("/sshd_config") },
            d + QStringLiteral("/server.out"))
        || !waitForPort(m_port, m_process)) {
        QFile out(d + QStringLiteral("/server.out"));
        out.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("sshd did not come up: ") + QString::fromUtf8(out.readAll());
        m_port = 0;
    }
}

SshdServer::~SshdServer()
{
    m_process.stop();
}

void SshdServer::handOver() const
{
    run(QStringLiteral("/bin/chown"), { QStringLiteral("-R"), userName(), rootPath() });
}

QString SshdServer::keyFile() const
{
    return m_dir.path() + QStringLiteral("/client_ed25519");
}

QString SshdServer::rootPath() const
{
    // Ends in a slash, unlike the proftpd folder, so a file name can be added directly.
    return m_dir.path() + QStringLiteral("/site/");
}
