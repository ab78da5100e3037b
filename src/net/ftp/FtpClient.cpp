#include "net/ftp/FtpClient.h"

#include "net/CurlGlobal.h"

#include "base/fs/FileMask.h"

#include "base/Error.h"
#include "base/StatusSink.h" // processMessages
#include "base/fs/FolderPath.h"
#include "net/ServerKeys.h"
#include "net/ftp/FtpListing.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// What may stand in the host part of the URL: a name (made ASCII), an IPv4
// address or an IPv6 address. Anything else cannot name a host, and must
// not change what the URL says.
QByteArray urlHost(const QString& host)
{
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

bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// A libcurl path quoted for an SFTP command: the text between double quotes.
QByteArray sftpQuoted(const QByteArray& path)
{
    return '"' + path + '"';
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
    : FtpClient(Settings())
{
}

FtpClient::FtpClient(Settings settings)
    : m_settings(std::move(settings))
{
    initCurlOnce();
    m_curl.reset(curl_easy_init());
}

FtpClient::~FtpClient()
{
    if (m_exchange == Exchange::Running) {
        m_exchange = Exchange::Ended;
        m_exchangeCode = CURLE_ABORTED_BY_CALLBACK;
        try {
            FinishPutFile();
        } catch (const std::exception&) {
            // The transfer of a client going away is of no interest.
        }
    }
    Disconnect();
    // The easy handle goes before the multi handle it was last part of.
    m_curl.reset();
    m_multi.reset();
}

void FtpClient::setCheckedFolders(const QString& localDir, const QString& remoteDir)
{
    m_localDir = localDir;
    m_remoteDir = remoteDir;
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
        if (client->m_settings.password.size() >= 3)
            reply.replace(client->m_settings.password, QStringLiteral("***"));
        client->m_lastResponse = reply;
        client->m_lastCode = line.left(3).toInt();
        if (client->m_lastCommandVerb == "RNTO" || (client->m_lastCommandVerb == "RNFR" && client->m_lastCode >= 400))
            client->m_renameReply = client->m_lastCode;
        if (client->m_link == Link::AwaitingGreeting) {
            client->m_link = Link::Greeted;
            client->setState(QStringLiteral("Connected to %1").arg(client->m_settings.hostName));
        }
        return length;
    }
    if (!client->m_replyLines.isEmpty())
        client->m_replyLines.append(line);
    return length;
}

int FtpClient::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto* client = static_cast<FtpClient*>(self);
    QByteArray line(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QByteArray verb = line.left(line.indexOf(' ')).toUpper();
    client->m_lastCommandVerb = verb;
    // The password never leaves this callback.
    client->m_lastCommand = verb == "PASS" ? verb : line;
    return 0;
}

int FtpClient::onSshKey(CURL*, const curl_khkey*, const curl_khkey* foundKey, enum curl_khmatch, void* self)
{
    auto* client = static_cast<FtpClient*>(self);
    client->m_presentedKey = sshHostKeyFingerprint(foundKey);
    if (!client->m_settings.serverKey.isEmpty() && client->m_presentedKey == client->m_settings.serverKey)
        return CURLKHSTAT_FINE;
    client->m_serverUnverified = true;
    return CURLKHSTAT_REJECT;
}

CURLcode FtpClient::onSslContext(CURL*, void* sslContext, void* self)
{
    // The usual check, noting on the way the key the server shows, so that a
    // server that fails it can be shown to the user.
    SSL_CTX_set_cert_verify_callback(
        static_cast<SSL_CTX*>(sslContext),
        [](X509_STORE_CTX* store, void* arg) {
            auto* client = static_cast<FtpClient*>(arg);
            if (X509* certificate = X509_STORE_CTX_get0_cert(store))
                client->m_presentedKey = tlsPublicKeyPin(certificate);
            return X509_verify_cert(store);
        },
        self);
    return CURLE_OK;
}

size_t FtpClient::onListData(char* data, size_t size, size_t count, void* target)
{
    const size_t bytes = size * count;
    static_cast<QByteArray*>(target)->append(data, qsizetype(bytes));
    return bytes;
}

curl_socket_t FtpClient::openSocket(void* self, curlsocktype purpose, curl_sockaddr* address)
{
    auto* client = static_cast<FtpClient*>(self);
    // Passive data connections go to other ports; the control connection is
    // the one to the configured port.
    if (purpose == CURLSOCKTYPE_IPCXN && socketPort(address) == client->m_settings.port) {
        if (client->m_link == Link::Down || client->m_link == Link::Up) {
            // The pass's connection is gone: no second login behind the caller's back.
            client->m_newConnectionRefused = true;
            return CURL_SOCKET_BAD;
        }
        if (client->m_link == Link::Opening) {
            client->setState(QStringLiteral("Resolved name %1").arg(client->m_settings.hostName));
            client->setState(QStringLiteral("Connecting to %1").arg(client->m_settings.hostName));
        }
        client->m_link = Link::AwaitingGreeting;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// --- exchanges -----------------------------------------------------------------

int FtpClient::perform(const QByteArray& url, const std::function<void(CURL*)>& setup, bool trackCommands)
{
    if (m_exchange != Exchange::Idle || !m_curl.get())
        return CURLE_FAILED_INIT; // called again from within a transfer's message pumping
    beginExchange(url, setup, trackCommands);
    while (m_exchange == Exchange::Running)
        RunTransfers({ this });
    return finishExchange();
}

void FtpClient::beginExchange(const QByteArray& url, const std::function<void(CURL*)>& setup, bool trackCommands)
{
    m_exchange = Exchange::Ended; // begun, not yet running
    m_newConnectionRefused = false;
    m_lastCommand.clear();
    m_pumpedOnce = false;
    m_sincePump.start();
    curl_easy_reset(m_curl.get()); // keeps the cached connection
    const QByteArray user = m_settings.userName.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    curl_easy_setopt(m_curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl.get(), CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_curl.get(), CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(m_curl.get(), CURLOPT_NOSIGNAL, 1L);
    // Every path is absolute and sent whole, so no exchange depends on the
    // server's current folder.
    curl_easy_setopt(m_curl.get(), CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(m_curl.get(), CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, m_settings.connectTimeout)));
    const long timeoutSeconds = long(qMax(1, (m_settings.connectTimeout + 999) / 1000));
    curl_easy_setopt(m_curl.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    // A data connection that stops moving (a server or firewall that went
    // silent) would otherwise hold the pass for ever: it gets the same time.
    curl_easy_setopt(m_curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl.get(), CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt(m_curl.get(), CURLOPT_TRANSFERTEXT, m_settings.transferType == ttAscii ? 1L : 0L);
    if (!m_settings.passive)
        curl_easy_setopt(m_curl.get(), CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl.get(), CURLOPT_HEADERFUNCTION, &FtpClient::onHeader);
    curl_easy_setopt(m_curl.get(), CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_curl.get(), CURLOPT_DEBUGFUNCTION, &FtpClient::onDebug);
    curl_easy_setopt(m_curl.get(), CURLOPT_DEBUGDATA, this);
    // The sent commands are followed only where their replies are judged.
    curl_easy_setopt(m_curl.get(), CURLOPT_VERBOSE, trackCommands ? 1L : 0L);
    curl_easy_setopt(m_curl.get(), CURLOPT_OPENSOCKETFUNCTION, &FtpClient::openSocket);
    curl_easy_setopt(m_curl.get(), CURLOPT_OPENSOCKETDATA, this);
    setSecurityOptions();
    if (setup)
        setup(m_curl.get());
    if (m_settings.deadline.hasExpired()) {
        m_exchangeCode = CURLE_OPERATION_TIMEDOUT;
        return;
    }
    if (!m_multi)
        m_multi.reset(curl_multi_init());
    if (!m_multi.get() || curl_multi_add_handle(m_multi.get(), m_curl.get()) != CURLM_OK) {
        m_exchangeCode = CURLE_FAILED_INIT;
        return;
    }
    m_exchangeCode = CURLE_OK;
    m_exchange = Exchange::Running;
}

bool FtpClient::stepExchange()
{
    int running = 0;
    if (curl_multi_perform(m_multi.get(), &running) != CURLM_OK) {
        m_exchangeCode = CURLE_FAILED_INIT;
        m_exchange = Exchange::Ended;
        return true;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl.get()) {
            m_exchangeCode = message->data.result;
            m_exchange = Exchange::Ended;
        }
    }
    if (m_exchange == Exchange::Running && !running) {
        m_exchangeCode = CURLE_FAILED_INIT;
        m_exchange = Exchange::Ended;
    }
    if (m_exchange == Exchange::Ended && m_put == Put::SendingBeforeRename && m_exchangeCode == CURLE_OK)
        startRename(); // the file is there under its temporary name
    return m_exchange != Exchange::Running;
}

void FtpClient::reportProgress()
{
    curl_off_t sent = 0;
    curl_off_t total = 0;
    curl_easy_getinfo(m_curl.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_getinfo(m_curl.get(), CURLINFO_CONTENT_LENGTH_UPLOAD_T, &total);
    m_progressHandler(qint64(sent), qint64(qMax<curl_off_t>(0, total)));
}

void FtpClient::RunTransfers(const QList<FtpClient*>& clients)
{
    QList<FtpClient*> running;
    for (FtpClient* client : clients)
        if (client->m_exchange == Exchange::Running)
            running.append(client);
    while (!running.isEmpty()) {
        bool ended = false;
        for (FtpClient* client : std::as_const(running))
            ended = client->stepExchange() || ended;
        if (ended)
            return;
        FtpClient* first = running.first();
        if (first->m_progressHandler) {
            for (FtpClient* client : std::as_const(running))
                if (client->m_progressHandler)
                    client->reportProgress();
        } else if (!first->m_pumpedOnce || first->m_sincePump.hasExpired(10)) {
            first->m_pumpedOnce = true;
            first->m_sincePump.start();
            processMessages();
        }
        for (FtpClient* client : std::as_const(running)) {
            if (client->m_disconnectRequested || client->m_settings.deadline.hasExpired()) {
                client->m_exchangeCode
                    = client->m_disconnectRequested ? CURLE_ABORTED_BY_CALLBACK : CURLE_OPERATION_TIMEDOUT;
                client->m_exchange = Exchange::Ended;
                ended = true;
            }
        }
        if (ended)
            return;
        // Never longer than 10 ms: libcurl's own waits can stall a second.
        if (running.size() == 1) {
            curl_multi_poll(first->m_multi.get(), nullptr, 0, 10, nullptr);
            continue;
        }
        fd_set read, write, error;
        FD_ZERO(&read);
        FD_ZERO(&write);
        FD_ZERO(&error);
        int highest = -1;
        long wait = 10;
        for (FtpClient* client : std::as_const(running)) {
            int fd = -1;
            curl_multi_fdset(client->m_multi.get(), &read, &write, &error, &fd);
            highest = qMax(highest, fd);
            long due = -1;
            curl_multi_timeout(client->m_multi.get(), &due);
            if (due >= 0)
                wait = qMin(wait, due);
        }
        timeval timeout { 0, wait * 1000 };
        if (highest >= 0)
            ::select(highest + 1, &read, &write, &error, &timeout);
        else if (wait > 0)
            QThread::msleep(quint32(wait));
    }
}

int FtpClient::finishExchange()
{
    const int code = m_exchangeCode;
    if (m_progressHandler && code == CURLE_OK)
        reportProgress();
    if (m_multi.get()) {
        // Only while the handle belongs to the multi handle does libcurl know its connection.
        m_lastSocket = CURL_SOCKET_BAD;
        curl_easy_getinfo(m_curl.get(), CURLINFO_ACTIVESOCKET, &m_lastSocket);
        curl_multi_remove_handle(m_multi.get(), m_curl.get());
    }
    m_exchange = Exchange::Idle;
    if (m_disconnectRequested) {
        m_disconnectRequested = false;
        Disconnect();
    } else if (code != CURLE_OK && m_settings.deadline.hasExpired() && m_link == Link::Up) {
        // The pass's time is up: nothing more goes over this connection.
        m_link = Link::Down;
        closeHandle();
        setState(QStringLiteral("No connection"));
    }
    return code;
}

void FtpClient::setSecurityOptions()
{
    switch (m_settings.security) {
    case secNone:
        return;
    case secExplicitTls:
    case secImplicitTls:
        curl_easy_setopt(m_curl.get(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(m_curl.get(), CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // With TLS 1.3 this libcurl fails to resume the session on data connections.
        curl_easy_setopt(
            m_curl.get(), CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(m_curl.get(), CURLOPT_SSL_CTX_FUNCTION, &FtpClient::onSslContext);
        curl_easy_setopt(m_curl.get(), CURLOPT_SSL_CTX_DATA, this);
        if (m_settings.serverKey.isEmpty()) {
            curl_easy_setopt(m_curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(m_curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
        } else {
            // The pin is the check; a self-signed certificate has no authority.
            const QByteArray pin = m_settings.serverKey.toLatin1();
            curl_easy_setopt(m_curl.get(), CURLOPT_PINNEDPUBLICKEY, pin.constData());
            curl_easy_setopt(m_curl.get(), CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(m_curl.get(), CURLOPT_SSL_VERIFYHOST, 0L);
        }
        return;
    case secSftp:
        // Without a known-hosts file libcurl checks no host key at all; the
        // key function compares it with the pin.
        curl_easy_setopt(m_curl.get(), CURLOPT_SSH_KNOWNHOSTS, "/dev/null");
        curl_easy_setopt(m_curl.get(), CURLOPT_SSH_KEYFUNCTION, &FtpClient::onSshKey);
        curl_easy_setopt(m_curl.get(), CURLOPT_SSH_KEYDATA, this);
        if (m_settings.keyFile.isEmpty()) {
            curl_easy_setopt(m_curl.get(), CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD));
        } else {
            const QByteArray keyFile = QFile::encodeName(m_settings.keyFile);
            curl_easy_setopt(m_curl.get(), CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PUBLICKEY));
            curl_easy_setopt(m_curl.get(), CURLOPT_SSH_PRIVATE_KEYFILE, keyFile.constData());
        }
        return;
    }
}

QByteArray FtpClient::folderCommand(const char* ftpVerb, const char* sftpVerb, const QByteArray& path) const
{
    return isSftp() ? QByteArray(sftpVerb) + ' ' + sftpQuoted(path) : QByteArray(ftpVerb) + ' ' + path;
}

QList<QByteArray> FtpClient::renameCommands(const QString& folder, const QString& name) const
{
    const QByteArray from = (folder + temporaryName(name)).toUtf8();
    const QByteArray to = (folder + name).toUtf8();
    // "*": a refusal keeps the connection; the reply to RNTO tells how it went.
    if (!isSftp())
        return { "*RNFR " + from, "*RNTO " + to };
    // OpenSSH's plain rename refuses an existing target: the old file goes
    // first, once the new one lies complete under a name that says so.
    const QByteArray completed = (folder + m_settings.completedPrefix + name).toUtf8();
    return { "rename " + sftpQuoted(from) + ' ' + sftpQuoted(completed), "*rm " + sftpQuoted(to),
        "rename " + sftpQuoted(completed) + ' ' + sftpQuoted(to) };
}

void FtpClient::RestoreCompleted(const QStringList& names)
{
    requireConnected();
    if (!isSftp())
        return;
    QList<QByteArray> commands;
    for (const QString& name : names) {
        const QByteArray to = (m_remoteDir + name).toUtf8();
        const QByteArray completed = (m_remoteDir + m_settings.completedPrefix + name).toUtf8();
        if (hasLineBreak(completed) || completed.contains('"'))
            continue;
        // Taken back where the page is missing; where it is there, the rename
        // is refused and the completed name goes.
        commands << "*rename " + sftpQuoted(completed) + ' ' + sftpQuoted(to) << "*rm " + sftpQuoted(completed);
    }
    if (!commands.isEmpty())
        runCommands(commands);
}

bool FtpClient::folderExists(const QString& absoluteFolder)
{
    const QByteArray bytes = absoluteFolder.toUtf8();
    if (hasLineBreak(bytes) || (isSftp() && bytes.contains('"')))
        return false;
    if (!isSftp())
        return runCommands({ "CWD " + bytes }) < 0;
    QList<QByteArray> names;
    return listNames(absoluteFolder, names) && Connected();
}

int FtpClient::runCommands(const QList<QByteArray>& commands)
{
    std::unique_ptr<curl_slist, ListFree> owned;
    for (const QByteArray& command : commands)
        owned.reset(curl_slist_append(owned.release(), command.constData()));
    curl_slist* const list = owned.get();
    const QByteArray url = urlFor(QStringLiteral("/"));
    const int code = perform(
        url,
        [list](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            // After the (empty) transfer: a refused command leaves the connection standing.
            curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list);
        },
        true);
    owned.reset();
    if (code == CURLE_OK)
        return -1;
    noteFailure();
    const qsizetype failed = commands.indexOf(m_lastCommand);
    return failed < 0 ? 0 : int(failed);
}

bool FtpClient::listNames(const QString& absoluteFolder, QList<QByteArray>& names)
{
    QByteArray data;
    const QString folder = EnsureTrailingSlash(absoluteFolder);
    const int code = perform(urlFor(folder), [&data](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpClient::onListData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
    });
    names.clear();
    if (code != CURLE_OK) {
        if (!isSftp() && m_lastCode == 450) // "no files": an empty folder
            return true;
        noteFailure();
        return false;
    }
    names = listedNames(data);
    return true;
}

void FtpClient::requireConnected() const
{
    if (m_link != Link::Up || m_exchange != Exchange::Idle)
        throw Error(QStringLiteral("Not connected!"));
}

void FtpClient::noteFailure()
{
    if (m_link != Link::Up)
        return;
    if (m_newConnectionRefused || m_lastSocket == CURL_SOCKET_BAD) {
        m_link = Link::Down;
        setState(QStringLiteral("No connection"));
    }
}

QString FtpClient::absolutePath(const QString& path) const
{
    const QString full = path.startsWith(QLatin1Char('/')) ? path : m_entryPath + QLatin1Char('/') + path;
    const QStringList segments = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QByteArray FtpClient::urlFor(const QString& absolutePath) const
{
    static const char* const schemes[] = { "ftp://", "ftp://", "ftps://", "sftp://" };
    // "%2F" keeps an FTP path absolute; an SFTP path is absolute as it stands.
    QByteArray url = schemes[m_settings.security] + urlHost(m_settings.hostName) + ':'
        + QByteArray::number(m_settings.port) + (isSftp() ? "/" : "/%2F");
    const QStringList segments = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<QByteArray> encoded;
    for (const QString& segment : segments)
        encoded.append(QUrl::toPercentEncoding(segment));
    url += encoded.join('/');
    if (absolutePath.endsWith(QLatin1Char('/')) && !segments.isEmpty())
        url += '/';
    return url;
}

// --- connection --------------------------------------------------------------

QString FtpClient::connectErrorText(int code) const
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Connection to %1 timed out").arg(m_settings.hostName);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Unable to resolve host name '%1'").arg(m_settings.hostName);
    case CURLE_LOGIN_DENIED:
        if (m_lastCommandVerb == "USER")
            return QStringLiteral("Bad user name: '%1' connecting to %2").arg(m_settings.userName, m_settings.hostName);
        if (m_lastCommandVerb == "PASS")
            return QStringLiteral("Bad password connecting to %1").arg(m_settings.hostName);
        return QStringLiteral("Unable to connect to %1").arg(m_settings.hostName);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Unable to connect to %1").arg(m_settings.hostName);
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION:
    case CURLE_NOT_BUILT_IN:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Internal WININET error");
    default:
        return QStringLiteral("General Connection Error to %1").arg(m_settings.hostName);
    }
}

void FtpClient::closeHandle() noexcept
{
    if (!m_curl.get())
        return;
    // Freeing the multi handle closes the cached connection, with QUIT when it is alive.
    m_curl.reset();
    m_multi.reset();
    m_curl.reset(curl_easy_init());
    m_lastSocket = CURL_SOCKET_BAD;
}

bool FtpClient::Connect()
{
    if (m_exchange != Exchange::Idle)
        throw Error(QStringLiteral("General Connection Error to %1").arg(m_settings.hostName));
    if (Connected())
        Disconnect();
    else
        closeHandle(); // a connection lost earlier may still be cached
    m_remoteDir = QStringLiteral("/");
    m_entryPath = QStringLiteral("/");
    m_lastResponse.clear();
    m_lastCode = 0;
    m_replyLines.clear();
    m_serverUnverified = false;
    m_presentedKey.clear();

    // Texts that cannot be sent as they are go no further than this.
    QString refusal;
    if (urlHost(m_settings.hostName).isEmpty())
        refusal = connectErrorText(CURLE_COULDNT_RESOLVE_HOST);
    else if (hasLineBreak(m_settings.userName.toUtf8()))
        refusal = QStringLiteral("Bad user name: '%1' connecting to %2").arg(m_settings.userName, m_settings.hostName);
    else if (hasLineBreak(m_settings.password.toUtf8()))
        refusal = QStringLiteral("Bad password connecting to %1").arg(m_settings.hostName);
    if (!refusal.isEmpty()) {
        setState(QStringLiteral("Resolving name %1").arg(m_settings.hostName));
        setState(QStringLiteral("No connection"));
        throw Error(refusal);
    }

    int code = CURLE_OK;
    const int attempts = qMax(1, m_settings.connectRetries);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (m_settings.deadline.hasExpired()) {
            code = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        m_lastCommandVerb.clear();
        setState(QStringLiteral("Resolving name %1").arg(m_settings.hostName));
        m_link = Link::Opening;
        code = perform(
            urlFor(QStringLiteral("/")),
            [](CURL* curl) {
                curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
                curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
            },
            true);
        if (code == CURLE_OK) {
            char* entry = nullptr;
            curl_easy_getinfo(m_curl.get(), CURLINFO_FTP_ENTRY_PATH, &entry);
            if (entry && *entry == '/')
                m_entryPath = QString::fromUtf8(entry);
            if (m_link == Link::AwaitingGreeting) {
                // SSH has no greeting line to notice it by.
                setState(QStringLiteral("Connected to %1").arg(m_settings.hostName));
            }
            m_link = Link::Up;
            return true;
        }
        m_link = Link::Down;
        closeHandle();
        if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) {
            m_serverUnverified = true;
            break;
        }
        if (code == CURLE_OPERATION_TIMEDOUT)
            continue; // the time-out has waited already
        // A refused or dropped connection: the server may be restarting.
        if ((code != CURLE_COULDNT_CONNECT && code != CURLE_GOT_NOTHING && code != CURLE_RECV_ERROR
                && code != CURLE_SEND_ERROR)
            || attempt == attempts)
            break;
        waitBeforeRetry();
    }
    setState(QStringLiteral("No connection"));
    if (m_serverUnverified)
        throw Error(
            QStringLiteral("The server %1 could not be verified; the key it shows is %2")
                .arg(m_settings.hostName, m_presentedKey.isEmpty() ? QStringLiteral("unknown") : m_presentedKey));
    throw Error(connectErrorText(code));
}

void FtpClient::waitBeforeRetry()
{
    // A connection on a worker thread reports to its handler instead of touching the window.
    const std::function<void()> pump = m_progressHandler ? std::function<void()>([this] { m_progressHandler(0, 0); })
                                                         : std::function<void()>(processMessages);
    waitProcessingMessages(
        m_settings.retryWait, [this] { return m_settings.deadline.hasExpired(); }, pump);
}

void FtpClient::Disconnect() noexcept
{
    if (m_exchange != Exchange::Idle) {
        // Inside a transfer's message pumping: the transfer is stopped first.
        m_disconnectRequested = true;
        return;
    }
    const bool wasConnected = Connected();
    m_link = Link::Down;
    try {
        if (wasConnected)
            setState(QStringLiteral("Disconnecting from %1").arg(m_settings.hostName));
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
    if (hasLineBreak(folder) || runCommands({ folderCommand("MKD", "mkdir", folder) }) >= 0)
        throw Error(QStringLiteral("Error creating directory %1").arg(path));
}

void FtpClient::MakeRemotePath(const QString& path)
{
    requireConnected();
    const QStringList segments = absolutePath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString level;
    for (const QString& segment : segments) {
        level += QLatin1Char('/') + segment;
        const QByteArray folder = level.toUtf8();
        if (hasLineBreak(folder))
            throw Error(QStringLiteral("Error creating directory %1").arg(level));
        if (folderExists(level))
            continue; // the level is there already
        if (!Connected() || runCommands({ folderCommand("MKD", "mkdir", folder) }) >= 0)
            throw Error(Connected() ? QStringLiteral("Error creating directory %1").arg(level)
                                    : QStringLiteral("Not connected!"));
    }
}

void FtpClient::setRemoteDir(const QString& path)
{
    requireConnected();
    const QString folder = absolutePath(path);
    if (!folderExists(folder))
        throw Error(QStringLiteral("Couldn't change to directory %1").arg(path));
    m_remoteDir = EnsureTrailingSlash(folder); // an absolute path: never empty
}

QString FtpClient::absoluteFolder(const QString& path) const
{
    return EnsureTrailingSlash(absolutePath(path));
}

void FtpClient::DeleteRemoteFiles(const QString& mask)
{
    requireConnected();
    QList<QByteArray> names;
    if (!listNames(m_remoteDir, names))
        throw Error(QStringLiteral("Error deleting %1").arg(m_remoteDir + mask));
    QList<QByteArray> commands;
    QList<QByteArray> chosen;
    const FileMask fileMask(mask);
    for (const QByteArray& name : names) {
        if (!fileMask.matches(QString::fromUtf8(name)))
            continue;
        if (hasLineBreak(name))
            throw Error(QStringLiteral("Error deleting %1").arg(QString::fromUtf8(name)));
        commands.append(folderCommand("DELE", "rm", m_remoteDir.toUtf8() + name));
        chosen.append(name);
    }
    if (commands.isEmpty())
        return;
    // One exchange carries every DELE; the server's refusal of one ends it there.
    const int failed = runCommands(commands);
    if (failed >= 0)
        throw Error(QStringLiteral("Error deleting %1").arg(QString::fromUtf8(chosen[failed])));
}

namespace {

// A listing read up to its bound.
struct BoundedListing {
    QByteArray data;
    bool over = false;
};

} // namespace

size_t FtpClient::onBoundedListData(char* data, size_t size, size_t count, void* target)
{
    auto* listing = static_cast<BoundedListing*>(target);
    const size_t bytes = size * count;
    const qsizetype length = qsizetype(bytes);
    if (listing->data.size() + length > kListingBytes) {
        listing->over = true;
        return 0; // ends the transfer: an endless listing must not grow the pass
    }
    listing->data.append(data, length);
    return size * count;
}

FtpClient::RemoteNames FtpClient::ListRemoteNames()
{
    requireConnected();
    RemoteNames result;
    const auto listing = [this](const char* request, bool namesOnly, BoundedListing& data) {
        const int code = perform(urlFor(m_remoteDir), [&data, request, namesOnly](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
            if (request)
                curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpClient::onBoundedListData);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &data);
        });
        if (code == CURLE_OK || (!isSftp() && m_lastCode == 450)) // 450 "no files": an empty folder
            return true;
        if (data.over)
            return true; // what came before the bound
        noteFailure();
        return false;
    };
    // "-a" first: servers that hide dot files (a broken pass's temporary
    // names) show them so; servers that take no options get the plain verb.
    // One that refused "-a" for the names is not asked with it for the
    // details: the names it gave without it are those to tell apart.
    bool askWithAll = !isSftp();
    const auto list = [&](const char* withAll, const char* plain, bool namesOnly) {
        BoundedListing data;
        if (askWithAll && listing(withAll, namesOnly, data))
            return data;
        askWithAll = false;
        data = BoundedListing();
        if (!Connected() || !listing(isSftp() ? nullptr : plain, namesOnly, data))
            throw Error(QStringLiteral("Error deleting %1").arg(m_remoteDir));
        return data;
    };
    const BoundedListing names = list("NLST -a", nullptr, true);
    // Cut off at its size: nothing of it is used (libcurl closes the
    // connection of a transfer it did not read to its end).
    if (names.over) {
        noteFailure();
        result.truncated = true;
        return result;
    }
    const BoundedListing details = list("LIST -a", nullptr, false);
    QList<QByteArray> listed = listedNamesIn(names.data, m_remoteDir.toUtf8());
    // Too many names: those up to the bound are used, the rest left for later passes.
    result.truncated = details.over || listed.size() > kListingNames;
    if (listed.size() > kListingNames)
        listed.resize(kListingNames);
    // Subfolders are left alone: they are no part of the set.
    const QList<QByteArray> folderList = listedFolders(details.data);
    const QSet<QByteArray> folders(folderList.begin(), folderList.end());
    for (const QByteArray& name : std::as_const(listed)) {
        if (folders.contains(name))
            continue;
        if (isPlainName(name) && !(isSftp() && name.contains('"')))
            result.files.append(QString::fromUtf8(name));
        else
            result.others.append(name);
    }
    return result;
}

FtpClient::Deletion FtpClient::DeleteRemoteNames(const QStringList& names)
{
    requireConnected();
    constexpr qsizetype kPerExchange = 200;
    Deletion result;
    qsizetype next = 0;
    while (next < names.size()) {
        if (!Connected() || m_settings.deadline.hasExpired()) {
            result.untried = names.size() - next;
            break;
        }
        const QStringList batch = names.mid(next, kPerExchange);
        QList<QByteArray> commands;
        for (const QString& name : batch)
            commands.append(folderCommand("DELE", "rm", m_remoteDir.toUtf8() + name.toUtf8()));
        const int failed = runCommands(commands);
        if (failed < 0) {
            next += batch.size();
            continue;
        }
        if (!Connected() || m_settings.deadline.hasExpired()) {
            // Lost on the way: whether that one went is not known.
            next += failed;
            continue;
        }
        // One the server refused ends the exchange there: the rest go on in the next.
        result.refused.append(batch[failed]);
        next += failed + 1;
    }
    return result;
}

void FtpClient::PutFile(const QString& name)
{
    StartPutFile(name);
    while (m_exchange == Exchange::Running)
        RunTransfers({ this });
    FinishPutFile();
}

void FtpClient::StartPutFile(const QString& name)
{
    const QString local = AddTrailingBackslash(m_localDir) + name;
    const QString remote = m_remoteDir + name;
    requireConnected();
    std::unique_ptr<FILE, FileClose> opened(std::fopen(QFile::encodeName(local).constData(), "rbe"));
    struct stat st { };
    if (!opened || ::fstat(fileno(opened.get()), &st) != 0 || S_ISDIR(st.st_mode))
        throw Error(QStringLiteral("Error putting %1 to %2: local file not found").arg(local, remote));
    std::unique_ptr<curl_slist, ListFree> commands;
    QString target = remote;
    if (m_settings.replaceByRename) {
        // Sent beside the old file and renamed over it once complete.
        target = m_remoteDir + temporaryName(name);
        const QByteArray to = (m_remoteDir + m_settings.completedPrefix + name).toUtf8();
        if (hasLineBreak(to) || (isSftp() && to.contains('"')))
            throw Error(QStringLiteral("Error putting %1 to %2").arg(local, remote));
        for (const QByteArray& command : renameCommands(m_remoteDir, name))
            commands.reset(curl_slist_append(commands.release(), command.constData()));
    }
    m_putFile = std::move(opened);
    m_putCommands = std::move(commands);
    FILE* const file = m_putFile.get();
    curl_slist* const renames = m_putCommands.get();
    m_putLocal = local;
    m_putRemote = remote;
    // Over FTP the rename is an exchange of its own: libcurl waits for the
    // replies to commands after a transfer without giving the loop back, which
    // would hold every other connection meanwhile.
    m_put = renames && !isSftp() ? Put::SendingBeforeRename : Put::Sending;
    const curl_off_t size = st.st_size;
    const bool afterTransfer = renames && isSftp();
    beginExchange(
        urlFor(target),
        [file, size, renames, afterTransfer](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_READDATA, file);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, size);
            if (afterTransfer)
                curl_easy_setopt(curl, CURLOPT_POSTQUOTE, renames);
        },
        false);
}

void FtpClient::startRename()
{
    m_put = Put::Sending;
    if (finishExchange() != CURLE_OK || !Connected()) {
        m_exchangeCode = CURLE_ABORTED_BY_CALLBACK;
        return;
    }
    m_put = Put::Renaming;
    m_renameReply = 0;
    curl_slist* renames = m_putCommands.get();
    beginExchange(
        urlFor(QStringLiteral("/")),
        [renames](CURL* curl) {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(curl, CURLOPT_QUOTE, renames);
        },
        true);
    // A rename that could not start has failed; the finish says so.
    if (m_exchange != Exchange::Running)
        m_renameReply = 0;
}

void FtpClient::FinishPutFile()
{
    int code = m_exchange != Exchange::Idle ? finishExchange() : m_exchangeCode;
    if (code == CURLE_OK && m_put == Put::Renaming && (m_renameReply < 200 || m_renameReply >= 400))
        code = CURLE_QUOTE_ERROR;
    m_put = Put::None;
    m_putCommands.reset();
    m_putFile.reset();
    if (code != CURLE_OK) {
        noteFailure();
        throw Error(QStringLiteral("Error putting %1 to %2").arg(m_putLocal, m_putRemote));
    }
}
