/*
 * Runs FTP exchanges over one libcurl easy handle, whose cached control connection carries the
 * whole session. Connect opens that connection; later operations build absolute paths and go
 * through perform, directly or by way of runCommands and listNames. Meanwhile libcurl calls back
 * into the object: onHeader keeps the last reply, onDebug the last command sent, and openSocket
 * refuses an unexpected second login. After a failure those fields tell what went wrong, and
 * noteFailure drops the connected state once the socket is gone. Connect must come first, and
 * m_busy bars one exchange from starting inside another.
 */
#include "platform/FtpClient.h"

#include "platform/FileMask.h"

#include "platform/Error.h"
#include "platform/FolderPath.h"
#include "platform/StatusSink.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What may stand in the host part of the URL: a name (made ASCII), an IPv4
// address or an IPv6 address. Anything else cannot name a host, and must
// not change what the URL says.
QByteArray urlHost(const QString& host)
{
    // Brackets come off first, so "::1" and "[::1]" both give "[::1]". A colon can only mean IPv6,
    // as the port is kept apart. An empty result means the text names no host.
    QString h = host.trimmed();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h.contains(QLatin1Char(':'))) {
        static const QRegularExpression v6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
        return v6.match(h).hasMatch() ? "[" + h.toLatin1() + "]" : QByteArray();
    }
    const QByteArray ace = QUrl::toAce(h);
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return name.match(QString::fromLatin1(ace)).hasMatch() ? ace : QByteArray();
}

// A CR or LF would end an FTP command early, and a NUL would cut off the C string given to
// libcurl. Callers refuse such text before sending it.
bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

int socketPort(const curl_sockaddr* address)
{
    if (address->family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_port);
    if (address->family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_port);
    return -1;
}

} // namespace

FtpClient::FtpClient()
{
    initCurlOnce();
    m_curl = curl_easy_init();
}

FtpClient::~FtpClient()
{
    // Disconnect puts a new handle into m_curl, so the cleanup below is still needed. On a
    // connected client it also calls the state handler, which must still be usable here.
    Disconnect();
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

std::function<void(const QString&)> FtpClient::statusPanelHandler(StatusSink& sink)
{
    // The handler holds sink by reference, so sink must outlive its use.
    return [&sink](const QString& text) { sink.setPanelText(StatusSink::StatePanel, text); };
}

void FtpClient::setState(const QString& text)
{
    m_state = text;
    if (m_stateHandler)
        m_stateHandler(text);
}

QString FtpClient::LastResponseText() const
{
    return m_lastResponse.isEmpty() ? QStringLiteral("No error description available") : m_lastResponse;
}

// --- libcurl callbacks -------------------------------------------------------

size_t FtpClient::onHeader(char* data, size_t size, size_t count, void* self)
{
    // The lines of a reply gather in m_replyLines until its last one arrives: "230-Hello", " news"
    // and "230 Done" become one text with code 230. Each path returns the full length, since
    // another count makes libcurl abort the transfer.
    auto* client = static_cast<FtpClient*>(self);
    const size_t length = size * count;
    QString line = QString::fromUtf8(data, qsizetype(length));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const bool coded = line.size() >= 3 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit();
    if (coded && line.size() > 3 && line[3] == QLatin1Char('-')) {
        client->m_replyLines.append(line); // a multi-line reply goes on
        return length;
    }
    if (coded && (line.size() == 3 || line[3] == QLatin1Char(' '))) {
        client->m_replyLines.append(line);
        QString reply = client->m_replyLines.join(QLatin1Char('\n'));
        client->m_replyLines.clear();
        if (client->m_password.size() >= 3)
            reply.replace(client->m_password, QStringLiteral("***"));
        client->m_lastResponse = reply;
        client->m_lastCode = line.left(3).toInt();
        // openSocket sets this flag for a new control connection, so the first complete reply
        // after it is the greeting.
        if (client->m_awaitingGreeting) {
            client->m_awaitingGreeting = false;
            client->setState(QStringLiteral("Connected to %1").arg(client->m_hostName));
        }
        return length;
    }
    if (!client->m_replyLines.isEmpty())
        client->m_replyLines.append(line);
    return length;
}

int FtpClient::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    // For FTP, outgoing header data is a command being sent. libcurl calls this only while
    // CURLOPT_VERBOSE is on, so an exchange without command tracking leaves m_lastCommand empty.
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto* client = static_cast<FtpClient*>(self);
    QByteArray line(data, qsizetype(size));
    // The line end must go, or runCommands could not find the command in its list.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QByteArray verb = line.left(line.indexOf(' ')).toUpper();
    client->m_lastCommandVerb = verb;
    // The password never leaves this callback.
    client->m_lastCommand = verb == "PASS" ? verb : line;
    return 0;
}

int FtpClient::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow)
{
    // A set handler takes the place of the message pumping. Either may call Disconnect, which
    // during an exchange only raises m_disconnectRequested; the 1 returned below then makes
    // libcurl abort, and perform finishes the closing.
    auto* client = static_cast<FtpClient*>(self);
    if (client->m_progressHandler) {
        client->m_progressHandler(qint64(ulNow), qint64(ulTotal));
    } else if (!client->m_pumpedOnce || client->m_sincePump.hasExpired(10)) {
        // libcurl calls this very often; the window needs it only now and then.
        client->m_pumpedOnce = true;
        client->m_sincePump.start();
        processMessages();
    }
    return client->m_disconnectRequested ? 1 : 0;
}

size_t FtpClient::onListData(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

curl_socket_t FtpClient::openSocket(void* self, curlsocktype purpose, curl_sockaddr* address)
{
    auto* client = static_cast<FtpClient*>(self);
    // Passive data connections go to other ports; the control connection is
    // the one to the configured port.
    if (purpose == CURLSOCKTYPE_IPCXN && socketPort(address) == client->m_port) {
        // Only Connect sets this flag, for the length of its own exchange. Elsewhere a new control
        // socket means the cached connection was lost, and CURL_SOCKET_BAD makes the exchange
        // fail.
        if (!client->m_allowNewConnection) {
            // The pass's connection is gone: no second login behind the caller's back.
            client->m_newConnectionRefused = true;
            return CURL_SOCKET_BAD;
        }
        // One attempt may open several sockets, such as IPv6 and then IPv4, but gives these texts
        // once.
        if (!client->m_announcedConnect) {
            client->m_announcedConnect = true;
            client->setState(QStringLiteral("Resolved name %1").arg(client->m_hostName));
            client->setState(QStringLiteral("Connecting to %1").arg(client->m_hostName));
        }
        client->m_awaitingGreeting = true;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// --- exchanges -----------------------------------------------------------------

int FtpClient::perform(const QByteArray& url, const std::function<void(CURL*)>& setup, bool trackCommands)
{
    if (m_busy || !m_curl)
        return CURLE_FAILED_INIT; // called again from within a transfer's message pumping
    m_busy = true;
    // Cleared before the transfer, since noteFailure and runCommands read these values as the
    // result of this exchange.
    m_newConnectionRefused = false;
    m_lastCommand.clear();
    m_pumpedOnce = false;
    m_sincePump.start();
    // The reset clears the options, so they are all set again below and nothing from an upload or
    // a command list reaches the next exchange.
    curl_easy_reset(m_curl); // keeps the cached connection
    const QByteArray user = m_userName.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    // Every path is absolute and sent whole, so no exchange depends on the
    // server's current folder.
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, m_connectTimeout)));
    // Whole seconds, rounded up: 1500 ms gives (1500 + 999) / 1000 = 2. Zero or less gives 1, as 0
    // would turn the low speed check off.
    const long timeoutSeconds = long(qMax(1, (m_connectTimeout + 999) / 1000));
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    // A data connection that stops moving (a server or firewall that went
    // silent) would otherwise hold the pass for ever: it gets the same time.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, m_transferType == ttAscii ? 1L : 0L);
    if (!m_passive)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &FtpClient::onHeader);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &FtpClient::onDebug);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    // The sent commands are followed only where their replies are judged.
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, trackCommands ? 1L : 0L);
    curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETFUNCTION, &FtpClient::openSocket);
    curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // libcurl calls onProgress only with this option off; without those calls no messages would be
    // handled and Disconnect could not stop a transfer.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    if (setup)
        setup(m_curl);
    const CURLcode code = curl_easy_perform(m_curl);
    // m_busy must be false before Disconnect runs, or Disconnect would only raise the flag again.
    // It also replaces m_curl, so a pointer to the old handle must not be kept across perform.
    m_busy = false;
    if (m_disconnectRequested) {
        m_disconnectRequested = false;
        Disconnect();
    }
    return int(code);
}

int FtpClient::runCommands(const QList<QByteArray>& commands)
{
    curl_slist* list = nullptr;
    for (const QByteArray& command : commands)
        list = curl_slist_append(list, command.constData());
    const QByteArray url = urlFor(QStringLiteral("/"));
    const int code = perform(
        url,
        [list](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            // After the (empty) transfer: a refused command leaves the connection standing.
            curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list);
        },
        true);
    // libcurl does not copy the list, so it must live until perform has returned.
    curl_slist_free_all(list);
    if (code == CURLE_OK)
        return -1;
    noteFailure();
    // A refusal ends the list, so the last command sent is the one that failed: with DELE /a, DELE
    // /b and DELE /c, a refused /b gives 1. If the last command is not in the list, the result is
    // 0.
    const qsizetype failed = commands.indexOf(m_lastCommand);
    return failed < 0 ? 0 : int(failed);
}

bool FtpClient::listNames(const QString& absoluteFolder, QList<QByteArray>& names)
{
    QByteArray data;
    // The slash at the end makes libcurl list the folder instead of fetching a file of that name.
    const QString folder = EnsureTrailingSlash(absoluteFolder);
    const int code = perform(urlFor(folder), [&data](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpClient::onListData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
    });
    names.clear();
    if (code != CURLE_OK) {
        if (m_lastCode == 450) // "no files": an empty folder
            return true;
        noteFailure();
        return false;
    }
    // Names stay raw bytes, so a later DELE sends what the server listed even if it is not valid
    // UTF-8. "a/b.txt" gives "b.txt"; without a slash lastIndexOf is -1 and the whole line stays.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Some servers list "folder/name".
        line = line.mid(line.lastIndexOf('/') + 1);
        if (!line.isEmpty() && line != "." && line != "..")
            names.append(line);
    }
    return true;
}

void FtpClient::requireConnected() const
{
    // An operation called from a handler during a transfer also throws here, before it touches the
    // handle in use.
    if (!m_connected || m_busy)
        throw Error(QStringLiteral("Not connected!"));
}

void FtpClient::noteFailure()
{
    if (!m_connected)
        return;
    // A refused command leaves the control socket open, and the client stays connected. Only a
    // missing socket or a refused new connection counts as a loss.
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &socket);
    if (m_newConnectionRefused || socket == CURL_SOCKET_BAD) {
        m_connected = false;
        setState(QStringLiteral("No connection"));
    }
}

QString FtpClient::absolutePath(const QString& path) const
{
    // With the entry path "/home/u", "a//b/" becomes "/home/u/a/b". Empty segments and the last
    // slash go, while "." and ".." stay as they are.
    const QString full = path.startsWith(QLatin1Char('/')) ? path : m_entryPath + QLatin1Char('/') + path;
    const QStringList segments = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QByteArray FtpClient::urlFor(const QString& absolutePath) const
{
    QByteArray url = "ftp://" + urlHost(m_hostName) + ':' + QByteArray::number(m_port) + "/%2F";
    const QStringList segments = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<QByteArray> encoded;
    for (const QString& segment : segments)
        encoded.append(QUrl::toPercentEncoding(segment));
    url += encoded.join('/');
    // The end slash marks a folder for listNames, and the split above has dropped it. For the
    // root, "%2F" already stands for it.
    if (absolutePath.endsWith(QLatin1Char('/')) && !segments.isEmpty())
        url += '/';
    return url;
}

// --- connection --------------------------------------------------------------

QString FtpClient::connectErrorText(int code) const
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Connection to %1 timed out").arg(m_hostName);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Unable to resolve host name '%1'").arg(m_hostName);
    // libcurl has one code for a refused login, so the last verb sent tells a refused user from a
    // refused password. This needs the command tracking that Connect turns on.
    case CURLE_LOGIN_DENIED:
        if (m_lastCommandVerb == "USER")
            return QStringLiteral("Bad user name: '%1' connecting to %2").arg(m_userName, m_hostName);
        if (m_lastCommandVerb == "PASS")
            return QStringLiteral("Bad password connecting to %1").arg(m_hostName);
        return QStringLiteral("Unable to connect to %1").arg(m_hostName);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Unable to connect to %1").arg(m_hostName);
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_NOT_BUILT_IN:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Internal WININET error");
    default:
        return QStringLiteral("General Connection Error to %1").arg(m_hostName);
    }
}

void FtpClient::closeHandle() noexcept
{
    if (!m_curl)
        return;
    // Freeing the handle closes its cached connection, with QUIT when it is alive.
    curl_easy_cleanup(m_curl);
    m_curl = curl_easy_init();
}

bool FtpClient::Connect()
{
    if (m_busy)
        throw Error(QStringLiteral("General Connection Error to %1").arg(m_hostName));
    if (m_connected)
        Disconnect();
    else
        closeHandle(); // a connection lost earlier may still be cached
    // RemoteDir falls back to the root, so setRemoteDir has to be called after Connect, not
    // before.
    m_remoteDir = QStringLiteral("/");
    m_entryPath = QStringLiteral("/");
    m_lastResponse.clear();
    m_lastCode = 0;
    m_replyLines.clear();

    // Texts that cannot be sent as they are go no further than this.
    QString refusal;
    if (urlHost(m_hostName).isEmpty())
        refusal = connectErrorText(CURLE_COULDNT_RESOLVE_HOST);
    else if (hasLineBreak(m_userName.toUtf8()))
        refusal = QStringLiteral("Bad user name: '%1' connecting to %2").arg(m_userName, m_hostName);
    else if (hasLineBreak(m_password.toUtf8()))
        refusal = QStringLiteral("Bad password connecting to %1").arg(m_hostName);
    if (!refusal.isEmpty()) {
        setState(QStringLiteral("Resolving name %1").arg(m_hostName));
        setState(QStringLiteral("No connection"));
        throw Error(refusal);
    }

    int code = CURLE_OK;
    const int attempts = qMax(1, m_connectRetries);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Cleared for each attempt, so the state texts are given anew and an error text never
        // rests on an earlier attempt's verb.
        m_announcedConnect = false;
        m_awaitingGreeting = false;
        m_lastCommandVerb.clear();
        setState(QStringLiteral("Resolving name %1").arg(m_hostName));
        m_allowNewConnection = true;
        code = perform(
            urlFor(QStringLiteral("/")),
            [](CURL* curl) {
                curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
                curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
            },
            true);
        m_allowNewConnection = false;
        if (code == CURLE_OK) {
            char* entry = nullptr;
            // The string belongs to the handle, so it is copied while the handle lives. Without an
            // absolute folder from the server, the entry path stays "/".
            curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry);
            if (entry && *entry == '/')
                m_entryPath = QString::fromUtf8(entry);
            m_connected = true;
            return true;
        }
        closeHandle();
        // Only an unreachable or silent server is tried again; other failures, such as an unknown
        // host or a refused login, end the loop at once.
        if (code != CURLE_COULDNT_CONNECT && code != CURLE_OPERATION_TIMEDOUT)
            break;
    }
    setState(QStringLiteral("No connection"));
    throw Error(connectErrorText(code));
}

void FtpClient::Disconnect() noexcept
{
    if (m_busy) {
        // Inside a transfer's message pumping: the transfer is stopped first.
        m_disconnectRequested = true;
        return;
    }
    // m_connected goes false before the handler runs, so a handler that asks Connected already
    // gets the final answer.
    const bool wasConnected = m_connected;
    m_connected = false;
    try {
        if (wasConnected)
            setState(QStringLiteral("Disconnecting from %1").arg(m_hostName));
        closeHandle();
        if (wasConnected)
            setState(QStringLiteral("No connection"));
    } catch (...) {
        // Closing never fails its caller.
    }
}

// --- operations ----------------------------------------------------------------

void FtpClient::MakeRemoteDir(const QString& path)
{
    requireConnected();
    const QByteArray folder = absolutePath(path).toUtf8();
    if (hasLineBreak(folder) || runCommands({ "MKD " + folder }) >= 0)
        throw Error(QStringLiteral("Error creating directory %1").arg(path));
}

void FtpClient::MakeRemotePath(const QString& path)
{
    requireConnected();
    const QStringList segments = absolutePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString level;
    for (const QString& segment : segments) {
        // For "/a/b" the levels are "/a" and "/a/b". CWD serves only to test for the folder;
        // moving the server's current folder does no harm, as paths are sent whole.
        level += QLatin1Char('/') + segment;
        const QByteArray folder = level.toUtf8();
        if (hasLineBreak(folder))
            throw Error(QStringLiteral("Error creating directory %1").arg(level));
        if (runCommands({ "CWD " + folder }) < 0)
            continue; // the level is there already
        // The CWD may have failed because the connection was lost, which runCommands has noted in
        // m_connected by now. MKD is then not sent.
        if (!m_connected || runCommands({ "MKD " + folder }) >= 0)
            throw Error(m_connected ? QStringLiteral("Error creating directory %1").arg(level)
                                    : QStringLiteral("Not connected!"));
    }
}

void FtpClient::setRemoteDir(const QString& path)
{
    requireConnected();
    const QString folder = absolutePath(path);
    const QByteArray bytes = folder.toUtf8();
    // The stored folder changes only after the server accepted the new one. Its slash at the end
    // lets file names be appended directly.
    if (hasLineBreak(bytes) || runCommands({ "CWD " + bytes }) >= 0)
        throw Error(QStringLiteral("Couldn't change to directory %1").arg(path));
    m_remoteDir = EnsureTrailingSlash(folder); // an absolute path: never empty
}

void FtpClient::DeleteRemoteFiles(const QString& mask)
{
    requireConnected();
    QList<QByteArray> names;
    if (!listNames(m_remoteDir, names))
        throw Error(QStringLiteral("Error deleting %1").arg(m_remoteDir + mask));
    // chosen runs parallel to commands, so the index from runCommands finds the name for the error
    // text.
    QList<QByteArray> commands;
    QList<QByteArray> chosen;
    const FileMask fileMask(mask);
    for (const QByteArray& name : names) {
        if (!fileMask.matches(QString::fromUtf8(name)))
            continue;
        // The listing was split at LF, but a CR or NUL can still stand inside a name. Throwing
        // here means no DELE has gone out yet.
        if (hasLineBreak(name))
            throw Error(QStringLiteral("Error deleting %1").arg(QString::fromUtf8(name)));
        commands.append("DELE " + m_remoteDir.toUtf8() + name);
        chosen.append(name);
    }
    if (commands.isEmpty())
        return;
    // One exchange carries every DELE; the server's refusal of one ends it there.
    const int failed = runCommands(commands);
    if (failed >= 0)
        throw Error(QStringLiteral("Error deleting %1").arg(QString::fromUtf8(chosen[failed])));
}

void FtpClient::PutFile(const QString& name)
{
    const QString local = AddTrailingBackslash(m_localDir) + name;
    const QString remote = m_remoteDir + name;
    requireConnected();
    FILE* file = std::fopen(QFile::encodeName(local).constData(), "rbe");
    struct stat st { };
    // fopen can open a folder for reading too, hence the S_ISDIR test. A null file ends the
    // condition before fstat could use it.
    if (!file || ::fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        if (file)
            std::fclose(file);
        throw Error(QStringLiteral("Error putting %1 to %2: local file not found").arg(local, remote));
    }
    // With no read function set, libcurl reads the FILE itself, so it stays open until perform
    // returns. The size gives onProgress its total.
    const int code = perform(urlFor(remote), [file, &st](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(st.st_size));
    });
    std::fclose(file);
    if (code != CURLE_OK) {
        noteFailure();
        throw Error(QStringLiteral("Error putting %1 to %2").arg(local, remote));
    }
}
