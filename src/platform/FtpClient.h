#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <curl/curl.h>
#include <functional>

class StatusSink;

// The FTP client of the upload: the operations and texts the upload relies
// on, over libcurl. One easy handle lives as long as the client, so one
// control connection (one login) serves a whole pass; every operation after
// Connect reuses it, and a connection that was lost is never silently
// replaced: the next operation says "Not connected!" until Connect is called
// again. Remote paths are absolute ("/" first); a path without the leading
// "/" is taken relative to the folder the server gave at login. The password
// appears in no state text, error text or response text of this class.
class FtpClient {
public:
    enum TResolveNames { rnLocal, rnProxy };
    enum TTransferType { ttBinary, ttAscii };

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Settings given before Connect. With a proxy, HostName is the proxy and
    // UserName is the user + "@" + the real FTP host, which the proxy reaches.
    QString HostName() const { return m_hostName; }
    void setHostName(const QString& host) { m_hostName = host; }
    QString UserName() const { return m_userName; }
    void setUserName(const QString& user) { m_userName = user; }
    void setPassword(const QString& password) { m_password = password; }
    int Port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // Names are resolved by this machine in both cases; with rnProxy the
    // proxy's own address is what gets resolved.
    TResolveNames ResolveNames() const { return m_resolveNames; }
    void setResolveNames(TResolveNames value) { m_resolveNames = value; }

    // Fixed in the upload's design; kept settable for tests.
    bool Passive() const { return m_passive; }
    void setPassive(bool passive) { m_passive = passive; }
    TTransferType TransferType() const { return m_transferType; }
    void setTransferType(TTransferType type) { m_transferType = type; }
    // Connection attempts made by Connect when the server cannot be reached
    // or does not answer in time.
    int ConnectRetries() const { return m_connectRetries; }
    void setConnectRetries(int retries) { m_connectRetries = retries; }
    // Milliseconds allowed to connect and log in, for each reply later, and
    // for a transfer in which no byte moves.
    int ConnectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(int milliseconds) { m_connectTimeout = milliseconds; }

    // Connects and logs in. Returns true when connected; otherwise throws
    // Error with one of the connection error texts, after the state became
    // "No connection". An existing connection is closed first.
    bool Connect();
    // Sends QUIT and closes the connection; never throws.
    void Disconnect() noexcept;
    bool Connected() const { return m_connected; }

    // The server's last reply, or "No error description available".
    QString LastResponseText() const;

    // Creates every missing level of path from the top down.
    void MakeRemotePath(const QString& path);
    // Creates that one folder; its parent must exist.
    void MakeRemoteDir(const QString& path);
    // The current remote folder; assigning checks that it exists.
    QString RemoteDir() const { return m_remoteDir; }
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

    // Receives every connection state text ("Resolving name %s", ...,
    // "No connection") as the state changes.
    void setStateHandler(std::function<void(const QString&)> handler) { m_stateHandler = std::move(handler); }
    // A handler that writes the state texts into the first panel of a status bar.
    static std::function<void(const QString&)> statusPanelHandler(StatusSink& sink);
    // Called during every exchange with the server with the bytes sent so far
    // and the file's size (0 and 0 for commands); by default it lets the
    // window process its pending messages.
    void setProgressHandler(std::function<void(qint64 sent, qint64 total)> handler)
    {
        m_progressHandler = std::move(handler);
    }

private:
    // One exchange with the server on the shared handle: options for url,
    // the given extra setup, then the transfer. Returns the libcurl code.
    int perform(const QByteArray& url, const std::function<void(CURL*)>& setup, bool trackCommands = false);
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

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow);
    static size_t onListData(char* data, size_t size, size_t count, void* target);
    static curl_socket_t openSocket(void* self, curlsocktype purpose, struct curl_sockaddr* address);

    CURL* m_curl = nullptr;
    QString m_hostName;
    QString m_userName;
    QString m_password;
    int m_port = 21;
    TResolveNames m_resolveNames = rnLocal;
    bool m_passive = true;
    TTransferType m_transferType = ttBinary;
    int m_connectRetries = 3;
    int m_connectTimeout = 300000;
    QString m_localDir;
    QString m_remoteDir = QStringLiteral("/");
    QString m_entryPath = QStringLiteral("/");

    bool m_connected = false;
    bool m_busy = false;
    bool m_allowNewConnection = false;
    bool m_newConnectionRefused = false;
    bool m_announcedConnect = false;
    bool m_awaitingGreeting = false;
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
