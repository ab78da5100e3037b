#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class FtpClient;
class StatusSink;

// What the upload reads from the settings, taken from the window's controls
// just before it runs.
struct FtpUploadSettings {
    QString hostName; // edHostName
    QString userName; // edUserName
    QString password; // edPassword
    bool useProxy = false; // UseProxy
    QString proxy; // edProxy
    int port = 21; // ProxyPort, the FTP server's port with or without a proxy
    QString uploadDir = QStringLiteral("/"); // edUploadDir as it stands
    QString initials; // after the name rule
    QString stagingFolder; // ends in "/"
    QString programDir; // ends in "/"
    bool uploadPreview = false; // UploadPreview
    QString webAddress; // WebAddress: where the pages are read; empty: http:// + the host
    QString versionText;
    int security = 0; // FTPSecurity: FtpClient::TSecurity
    QString serverKey; // FTPServerKey: the pinned certificate key or host key
    QString keyFile; // FTPKeyFile: an SSH private key file
    int connections = 1; // FTPConnections: logged-in connections that send files, 1 to 8
    // Bounds that keep a silent server from holding the pass: each connect
    // and reply, the wait before a new attempt, and the whole upload.
    int replyTimeoutMilliseconds = 30000;
    int retryWaitMilliseconds = 2000;
    int passLimitMilliseconds = 10 * 60 * 1000;
};

// What the upload needs of the window besides its status bar.
struct FtpUploadHooks {
    // The regular files of a local folder matching a mask, sorted by name
    // without regard to case; throws Error when the folder does not exist.
    std::function<QStringList(const QString& folder, const QString& mask)> listFiles;
    // True once the program has been asked to end.
    std::function<bool()> programEnding;
    // Asked when the server cannot be verified, with its host and the key it
    // shows; true when the user trusts that key (the caller keeps it as the
    // pin). Unset: an unverified server is refused.
    std::function<bool(const QString& host, const QString& key)> trustServer;
};

struct FtpUploadOutcome {
    enum class End {
        Complete, // an attempt sent every file
        Incomplete, // the attempts ran out, or the program is ending, with files not sent
        ConnectFailed, // no connection; nothing more was sent
        Unverified, // the server's certificate or host key could not be verified; nothing was sent
    };
    End end = End::ConnectFailed;
    int attempts = 0;
    int filesNotSent = 0; // of the last attempt: failed or skipped
    int filesListed = 0; // of the last attempt
    QString presentedKey {}; // with Unverified: the key the server showed
};

// The user's folder on the server, U + "zun/" + I + "/", and the shared one,
// U + "zun/"; U is the upload folder with a final "/". A U without a leading
// "/" is taken from the FTP account's home folder by the client.
QString remoteUserFolder(const QString& uploadDir, const QString& initials);
QString remoteSharedFolder(const QString& uploadDir);

// Steps 12 to 20 of the publish pass: configures the client, connects,
// creates the user's folder, sends the four groups, removes from the user's
// folder what is no longer part of the set, opens the web preview when asked
// to and disconnects, reporting in the sink and the log;
// never a message box. An attempt that ends with a failure of its own (a file
// not sent, the user's folder not ready) is made again on a new connection, up
// to three attempts, so a dropped connection does not leave half a site.
// "Upload successful" is written only when an attempt sent every file. Each
// file replaces its old copy by a rename, so the site is never missing a page;
// the stale files go only once an attempt has sent every file.
// Errors that end the pass (a remote folder that cannot be made or entered, a
// local folder that cannot be listed) reach the caller after the closing
// actions have run.
FtpUploadOutcome UploadByFtp(
    FtpClient& ftp, const FtpUploadSettings& settings, StatusSink& sink, const FtpUploadHooks& hooks);
