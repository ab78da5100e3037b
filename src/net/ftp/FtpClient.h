#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <curl/curl.h>
#include <functional>
#include <memory>

// The FTP client of the upload: the operations and texts the upload relies
// on, over libcurl, as plain FTP, FTP over TLS or SFTP. One easy handle lives
// as long as the client, so one control connection (one login, one TLS
// session) serves a whole pass; every operation after
// Connect reuses it, and a connection that was lost is never silently
// replaced: the next operation says "Not connected!" until Connect is called
// again. Remote paths are absolute ("/" first); a path without the leading
// "/" is taken relative to the folder the server gave at login. The password
// appears in no state text, error text or response text of this class.
// A client is driven by one thread at a time; several connections are several
// clients, each with its own handle (FtpConnectionSet).
class FtpClient {
public:
    enum TResolveNames { rnLocal, rnProxy };
    enum TTransferType { ttBinary, ttAscii };
    // How the connection is made; the numbers are those kept in a profile.
    enum TSecurity { secNone = 0, secExplicitTls = 1, secImplicitTls = 2, secSftp = 3 };

    // Every setting of one client, given before Connect: one value, so that a
    // further connection of a pass takes them all at once.
    struct Settings {
        // With a proxy, hostName is the proxy and userName is the user + "@" +
        // the real FTP host, which the proxy reaches.
        QString hostName;
        QString userName;
        QString password;
        int port = 21;
        // Names are resolved by this machine in both cases; with rnProxy the
        // proxy's own address is what gets resolved.
        TResolveNames resolveNames = rnLocal;
        // Fixed in the upload's design; settable for tests.
        bool passive = true;
        TTransferType transferType = ttBinary;
        // Connection attempts made by Connect when the server cannot be
        // reached or does not answer in time.
        int connectRetries = 3;
        // Milliseconds allowed to connect and log in, for each reply later,
        // and for a transfer in which no byte moves.
        int connectTimeout = 30000;
        // Milliseconds Connect waits before another attempt after a refused
        // or dropped connection (a time-out has waited already), so that a
        // server that restarts is ridden out.
        int retryWait = 2000;
        // When it expires, the running exchange stops and every later one
        // fails at once: the bound of a whole pass.
        QDeadlineTimer deadline { QDeadlineTimer::Forever };
        // TLS is required for the control and the data connections (never a
        // fall-back to clear text) and capped at 1.2, with which data
        // connections reuse the control connection's session as servers demand.
        TSecurity security = secNone;
        // The server's pinned key: "sha256//" + the base64 SHA-256 of the
        // certificate's public key (TLS), or "SHA256:" + the host key's
        // fingerprint (SSH). Empty: a TLS certificate is checked against the
        // system's authorities and its host name; an SSH host key is refused.
        QString serverKey;
        // An SSH private key file (ed25519) to log in with instead of the password.
        QString keyFile;
        // PutFile sends a file under a hidden temporary name beside its
        // destination and renames it over the old one, so that a reader never
        // finds the file missing or half-written.
        bool replaceByRename = false;
        // The temporary name is temporaryPrefix + name. A pass gives its own
        // prefix, so that two passes writing one folder at once never share one.
        QString temporaryPrefix = QStringLiteral(".in.");
        // Over SFTP the old file is removed before the rename, so a complete
        // file is first renamed to completedPrefix + name: a pass cut off
        // between the removal and the rename leaves the page under that name,
        // whole, for RestoreCompleted to put back.
        QString completedPrefix = QStringLiteral(".up.");
    };

    FtpClient();
    explicit FtpClient(Settings settings);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    const Settings& settings() const { return m_settings; }
    void setSettings(const Settings& settings) { m_settings = settings; }

    // The settings one by one, by the names the upload gives them.
    QString HostName() const { return m_settings.hostName; }
    void setHostName(const QString& host) { m_settings.hostName = host; }
    QString UserName() const { return m_settings.userName; }
    void setUserName(const QString& user) { m_settings.userName = user; }
    void setPassword(const QString& password) { m_settings.password = password; }
    int Port() const { return m_settings.port; }
    void setPort(int port) { m_settings.port = port; }
    TResolveNames ResolveNames() const { return m_settings.resolveNames; }
    void setResolveNames(TResolveNames value) { m_settings.resolveNames = value; }
    bool Passive() const { return m_settings.passive; }
    void setPassive(bool passive) { m_settings.passive = passive; }
    TTransferType TransferType() const { return m_settings.transferType; }
    void setTransferType(TTransferType type) { m_settings.transferType = type; }
    int ConnectRetries() const { return m_settings.connectRetries; }
    void setConnectRetries(int retries) { m_settings.connectRetries = retries; }
    int ConnectTimeout() const { return m_settings.connectTimeout; }
    void setConnectTimeout(int milliseconds) { m_settings.connectTimeout = milliseconds; }
    int RetryWait() const { return m_settings.retryWait; }
    void setRetryWait(int milliseconds) { m_settings.retryWait = milliseconds; }
    void setDeadline(QDeadlineTimer deadline) { m_settings.deadline = deadline; }
    bool DeadlineExpired() const { return m_settings.deadline.hasExpired(); }
    TSecurity Security() const { return m_settings.security; }
    void setSecurity(TSecurity security) { m_settings.security = security; }
    QString ServerKey() const { return m_settings.serverKey; }
    void setServerKey(const QString& key) { m_settings.serverKey = key; }
    QString KeyFile() const { return m_settings.keyFile; }
    void setKeyFile(const QString& path) { m_settings.keyFile = path; }
    bool ReplaceByRename() const { return m_settings.replaceByRename; }
    void setReplaceByRename(bool value) { m_settings.replaceByRename = value; }
    QString temporaryName(const QString& name) const { return m_settings.temporaryPrefix + name; }
    QString TemporaryPrefix() const { return m_settings.temporaryPrefix; }
    void setTemporaryPrefix(const QString& prefix) { m_settings.temporaryPrefix = prefix; }
    QString CompletedPrefix() const { return m_settings.completedPrefix; }
    void setCompletedPrefix(const QString& prefix) { m_settings.completedPrefix = prefix; }

    // After a Connect that failed because the server could not be verified:
    // true, and the key it showed, in the form ServerKey takes.
    bool ServerUnverified() const { return m_serverUnverified; }
    QString PresentedServerKey() const { return m_presentedKey; }

    // Over SFTP: puts back, in the current remote folder, each of these files
    // that a broken pass left complete under its completed name, and removes
    // the completed name where the file is there. Nothing over FTP, where a
    // rename replaces the old file in one step.
    void RestoreCompleted(const QStringList& names);

    // Takes a local folder and a remote folder another client checked
    // (absolute, with a final "/"), without asking the server again.
    void setCheckedFolders(const QString& localDir, const QString& remoteDir);

    // Connects and logs in. Returns true when connected; otherwise throws
    // Error with one of the connection error texts, after the state became
    // "No connection". An existing connection is closed first.
    bool Connect();
    // Sends QUIT and closes the connection; never throws.
    void Disconnect() noexcept;
    bool Connected() const { return m_link == Link::Up; }

    // The server's last reply, or "No error description available".
    QString LastResponseText() const;

    // What the current remote folder holds besides its subfolders, hidden
    // names included where the server lists them. A listing has a bound of
    // kListingBytes per listing and kListingNames names, and `truncated`
    // says it was reached: past the bytes nothing is used and the connection
    // is gone; past the names those up to the bound are used.
    struct RemoteNames {
        QStringList files; // plain names, as isPlainName takes them
        QList<QByteArray> others; // names that cannot be deleted safely
        bool truncated = false;
    };
    static constexpr qsizetype kListingBytes = 16LL << 20;
    static constexpr int kListingNames = 100000;
    RemoteNames ListRemoteNames();
    // Deletes these entries of the current remote folder, a few hundred to an
    // exchange, going on after one the server refuses. Says which the server
    // refused (a connection closed at a name refuses it), and how many were
    // left untried once the connection was gone or the pass's time ran out.
    struct Deletion {
        QStringList refused;
        qsizetype untried = 0;
    };
    Deletion DeleteRemoteNames(const QStringList& names);
    // Creates every missing level of path from the top down.
    void MakeRemotePath(const QString& path);
    // Creates that one folder; its parent must exist.
    void MakeRemoteDir(const QString& path);
    // The current remote folder; assigning checks that it exists.
    QString RemoteDir() const { return m_remoteDir; }
    // A remote folder as setRemoteDir takes it: absolute, with a final "/".
    QString absoluteFolder(const QString& path) const;
    void setRemoteDir(const QString& path);
    // Lists the current remote folder (NLST) and deletes every entry matching
    // mask ("*" and "?"; "*.*" is every name), stopping at the first failure.
    void DeleteRemoteFiles(const QString& mask);
    // The folder PutFile reads from.
    QString LocalDir() const { return m_localDir; }
    void setLocalDir(const QString& folder) { m_localDir = folder; }
    // Sends LocalDir + name as an image-type transfer into RemoteDir under
    // the same name, replacing a remote file of that name.
    void PutFile(const QString& name);
    // PutFile in two halves, so that several clients can send at once: the
    // start (which throws what PutFile throws before anything is sent), then
    // RunTransfers until the transfer is no longer running, then the finish,
    // which throws what PutFile throws for a failed transfer.
    void StartPutFile(const QString& name);
    bool TransferRunning() const { return m_exchange == Exchange::Running; }
    void FinishPutFile();
    // Drives the running transfers of these clients until one of them ends,
    // never waiting more than 10 ms at a time and letting the window process
    // its messages (or calling the first client's progress handler) between.
    static void RunTransfers(const QList<FtpClient*>& clients);

    // Receives every connection state text ("Resolving name %s", ...,
    // "No connection") as the state changes.
    void setStateHandler(std::function<void(const QString&)> handler) { m_stateHandler = std::move(handler); }
    const std::function<void(const QString&)>& stateHandler() const { return m_stateHandler; }
    // Called every few milliseconds during every exchange with the server
    // with the bytes sent so far and the file's size (0 and 0 for commands);
    // by default it lets the window process its pending messages. A client
    // driven by a thread other than the window's needs a handler of its own.
    void setProgressHandler(std::function<void(qint64 sent, qint64 total)> handler)
    {
        m_progressHandler = std::move(handler);
    }
    const std::function<void(qint64, qint64)>& progressHandler() const { return m_progressHandler; }

private:
    // One exchange with the server on the shared handle: options for url,
    // the given extra setup, then the transfer. Returns the libcurl code.
    int perform(const QByteArray& url, const std::function<void(CURL*)>& setup, bool trackCommands = false);
    // The halves of perform: begin leaves the handle in the multi handle and
    // TransferRunning true (or, when it cannot start, false with the code
    // kept); finishExchange, once it is no longer running, returns the code.
    void beginExchange(const QByteArray& url, const std::function<void(CURL*)>& setup, bool trackCommands);
    // One step of the running transfer; true when it ended.
    bool stepExchange();
    int finishExchange();
    void reportProgress();
    // The second half of a PutFile over FTP: the rename onto the real name.
    void startRename();
    void setSecurityOptions();
    bool isSftp() const { return m_settings.security == secSftp; }
    // The protocol's command for an operation on an absolute path.
    QByteArray folderCommand(const char* ftpVerb, const char* sftpVerb, const QByteArray& path) const;
    QList<QByteArray> renameCommands(const QString& folder, const QString& name) const;
    bool folderExists(const QString& absoluteFolder);
    // Sends the commands after the connection is reused (POSTQUOTE: a failing
    // command keeps the connection). Returns -1 when all succeeded, otherwise
    // the index of the command that failed.
    int runCommands(const QList<QByteArray>& commands);
    // The names NLST gives for a folder; false when the listing failed.
    bool listNames(const QString& absoluteFolder, QList<QByteArray>& names);
    void requireConnected() const;
    // After a failed exchange: forget a connection that is gone.
    void noteFailure();
    void setState(const QString& text);
    QString absolutePath(const QString& path) const;
    QByteArray urlFor(const QString& absolutePath) const;
    QString connectErrorText(int code) const;
    void closeHandle() noexcept;
    void waitBeforeRetry();

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static size_t onListData(char* data, size_t size, size_t count, void* target);
    static size_t onBoundedListData(char* data, size_t size, size_t count, void* target);
    static curl_socket_t openSocket(void* self, curlsocktype purpose, struct curl_sockaddr* address);
    static int onSshKey(CURL*, const struct curl_khkey* knownKey, const struct curl_khkey* foundKey,
        enum curl_khmatch match, void* self);
    static CURLcode onSslContext(CURL*, void* sslContext, void* self);

    struct EasyCleanup {
        void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    };
    struct MultiCleanup {
        void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
    };
    struct FileClose {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    struct ListFree {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };

    // Where the control connection stands.
    enum class Link {
        Down, // none; no exchange may open one behind the caller's back
        Opening, // Connect may open one; "Connecting to" not written yet
        AwaitingGreeting, // its socket is open; "Connected to" comes with the first reply
        Greeted, // the server answered; the login goes on
        Up, // logged in
    };
    // Where the one exchange on the handle stands.
    enum class Exchange {
        Idle,
        Running, // in the multi handle
        Ended, // its code kept until finishExchange
    };
    // Where the file StartPutFile began stands.
    enum class Put {
        None,
        Sending, // under its own name, or over SFTP renamed by the same exchange
        SendingBeforeRename, // over FTP: the rename follows as an exchange of its own
        Renaming,
    };

    Settings m_settings;
    std::unique_ptr<CURL, EasyCleanup> m_curl;
    std::unique_ptr<CURLM, MultiCleanup> m_multi;
    Link m_link = Link::Down;
    Exchange m_exchange = Exchange::Idle;
    Put m_put = Put::None;
    bool m_serverUnverified = false;
    QString m_presentedKey;
    curl_socket_t m_lastSocket = CURL_SOCKET_BAD;
    int m_exchangeCode = CURLE_OK;
    // The transfer StartPutFile began.
    std::unique_ptr<FILE, FileClose> m_putFile;
    std::unique_ptr<curl_slist, ListFree> m_putCommands;
    // The reply to RNTO, or a refused RNFR.
    int m_renameReply = 0;
    QString m_putLocal;
    QString m_putRemote;
    QString m_localDir;
    QString m_remoteDir = QStringLiteral("/");
    QString m_entryPath = QStringLiteral("/");

    bool m_newConnectionRefused = false;
    bool m_disconnectRequested = false;
    bool m_pumpedOnce = false;
    QElapsedTimer m_sincePump;
    QByteArray m_lastCommandVerb;
    QByteArray m_lastCommand;
    QString m_lastResponse;
    int m_lastCode = 0;
    QStringList m_replyLines;
    QString m_state = QStringLiteral("No connection");

    std::function<void(const QString&)> m_stateHandler;
    std::function<void(qint64, qint64)> m_progressHandler;
};
