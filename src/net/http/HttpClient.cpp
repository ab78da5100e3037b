/*
 * Sends one HTTP request at a time over a single curl handle and follows redirects itself. send
 * checks the address, decides anew for each hop whether the password may go along, and calls
 * perform for the transfer. perform sets up the handle from scratch, and curl then calls onHeader,
 * onBody and onProgress, which fill an Exchange on perform's stack or end the transfer early. The
 * clock started by the first send runs across all later ones, so each transfer gets at most what
 * is left of the total time. Failures to get an answer become SourceError; an HTTP error status is
 * returned as a response.
 */
#include "net/http/HttpClient.h"

#include "net/CurlGlobal.h"

#include "net/http/SourceError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <curl/curl.h>

namespace {

// The other 3xx codes, 304 among them, are not followed and go back to the caller as they are.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// What one transfer shares with curl's callbacks. The two flags tell perform which callback ended
// the transfer, and so which message to give.
struct Exchange {
    HttpResponse response;
    qint64 limit = 0;
    bool overLimit = false;
    const std::function<void()>* whileWaiting = nullptr;
    const std::function<bool()>* stopRequested = nullptr;
    bool stopped = false;
};

// Tested before appending, so the body never grows past the limit; one of exactly the limit still
// passes.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    if (x->response.body.size() + qint64(n) > x->limit) {
        x->overLimit = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    x->response.body.append(data, qsizetype(n));
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer (after "100 Continue", say): its headers alone count.
        x->response.etag.clear();
        x->response.lastModified.clear();
        x->response.contentType.clear();
        return n;
    }
    const qsizetype colon = line.indexOf(':');
    // The blank line that closes the headers ends up here. It must still return n, since a smaller
    // count would make curl end the transfer.
    if (colon <= 0)
        return n;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "etag")
        x->response.etag = value;
    else if (name == "last-modified")
        x->response.lastModified = value;
    else if (name == "content-type")
        x->response.contentType = value;
    return n;
}

// curl calls this during the transfer, also while nothing arrives, on the thread that called send.
// whileWaiting therefore must not use the same client: a nested send would reset the handle in
// mid-transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* x = static_cast<Exchange*>(user);
    if (x->whileWaiting && *x->whileWaiting)
        (*x->whileWaiting)();
    x->stopped = x->stopRequested && *x->stopRequested && (*x->stopRequested)();
    return x->stopped ? 1 : 0; // non-zero ends the transfer
}

// 127.0.0.0/8, ::1 or ::ffff:127.x.y.z. Read with inet_pton rather than Qt
// Network, which would load its TLS, proxy and Kerberos libraries at every start.
bool isLoopbackAddress(const QString& host)
{
    const QByteArray text = host.toLatin1();
    in_addr v4 {};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    // In a mapped address the IPv4 octets are bytes 12 to 15, so byte 12 is the 127.
    if (::inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

// Traffic that never leaves the machine: no one on a network can read it.
bool isLoopback(const QUrl& url)
{
    // No name is looked up: a host name other than localhost counts as remote even if it resolves
    // to 127.0.0.1.
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isLoopbackAddress(host);
}

QUrl withoutUserInfo(QUrl url)
{
    url.setUserInfo(QString());
    return url;
}

} // namespace

HttpClient::HttpClient(HttpSettings settings)
    : m_settings(std::move(settings))
{
    // curl's global set-up has to come before the first handle is made. A handle that could not be
    // made stays null, and send reports it.
    initCurlOnce();
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

// Built up from three parts instead of stripped down, so path, query and user information cannot
// slip into a message.
QString HttpClient::serverText(const QUrl& url)
{
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(url.host());
    server.setPort(url.port());
    return server.toString(QUrl::FullyEncoded);
}

QUrl HttpClient::addressFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("webcal://"), Qt::CaseInsensitive))
        t = QStringLiteral("https://") + t.mid(9);
    return QUrl(t, QUrl::StrictMode);
}

HttpResponse HttpClient::send(const HttpRequest& first)
{
    const QUrl origin = first.url;
    const QString scheme = origin.scheme().toLower();
    if (!origin.isValid() || origin.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw SourceError(QStringLiteral("The calendar address is not an http or https address"));
    if (!m_curl)
        throw SourceError(QStringLiteral("The network library could not be started"));
    // Started once and not restarted, so the time a caller spends between two requests counts
    // towards the total as well.
    if (!m_started.isValid())
        m_started.start();

    HttpRequest request = first;
    for (int redirects = 0;; ++redirects) {
        // request is captured by reference, so this judges the address of the current hop. A
        // redirect to another server drops the password, and one back to the first server brings
        // it back.
        const auto givenFor = [&](const QUrl& url) { return sameServer(request.url, url); };
        const QList<QUrl>& servers = m_settings.passwordServers;
        const bool withPassword
            = servers.isEmpty() ? givenFor(origin) : std::any_of(servers.begin(), servers.end(), givenFor);
        // Redirects keep the first address's scheme, so this holds for each of them too.
        if (withPassword && !m_settings.password.isEmpty() && scheme == QLatin1String("http")
            && !isLoopback(request.url))
            throw SourceError(QStringLiteral("The password is not sent in clear to %1: use an https:// address")
                                  .arg(serverText(request.url)));
        HttpResponse response = perform(request, withPassword);
        if (!isRedirect(response.status))
            return response;
        // The text belongs to the curl handle and is copied into target before the next perform
        // resets it. curl has already resolved a relative Location against the address asked.
        char* location = nullptr;
        curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_REDIRECT_URL, &location);
        if (!location)
            return response;
        // With maxRedirects 5, five redirects are followed; the answer to the sixth request throws
        // if it redirects again.
        if (redirects >= m_settings.maxRedirects)
            throw SourceError(QStringLiteral("The calendar server %1 redirected more than %2 times")
                                  .arg(serverText(origin))
                                  .arg(m_settings.maxRedirects));
        const QUrl target(QString::fromUtf8(location), QUrl::StrictMode);
        // Holds in both directions: a redirect from http to https is refused too.
        if (!target.isValid() || target.scheme().toLower() != scheme)
            throw SourceError(QStringLiteral("The calendar server %1 redirected to an address of another kind (%2); "
                                             "not followed")
                                  .arg(serverText(origin), target.scheme()));
        request.url = target;
        // A 303 asks for the answer elsewhere, by GET.
        if (response.status == 303) {
            request.method = "GET";
            request.body.clear();
        }
    }
}

qint64 HttpClient::remainingMilliseconds() const
{
    return qint64(m_settings.totalTimeoutSeconds) * 1000 - m_started.elapsed();
}

void HttpClient::throwOutOfTime(const QUrl& url) const
{
    const int seconds = m_settings.totalTimeoutSeconds;
    throw SourceError(QStringLiteral("Reading the calendar server %1 took longer than %2 in all; stopped")
                          .arg(serverText(url),
                              seconds % 60 == 0 ? QStringLiteral("%1 minutes").arg(seconds / 60)
                                                : QStringLiteral("%1 seconds").arg(seconds)));
}

HttpResponse HttpClient::perform(const HttpRequest& request, bool withPassword)
{
    // Nothing left must be caught here, because curl reads a timeout of 0 as no limit at all.
    const qint64 remaining = remainingMilliseconds();
    if (remaining <= 0)
        throwOutOfTime(request.url);
    CURL* curl = static_cast<CURL*>(m_curl);
    // The reset clears the options but keeps open connections for the next request. Every option
    // has to be set again below, and no login of an earlier hop remains.
    curl_easy_reset(curl);
    ++m_requests;

    Exchange x;
    x.limit = m_settings.maxBodyBytes;
    x.whileWaiting = &m_settings.whileWaiting;
    x.stopRequested = &m_settings.stopRequested;
    // curl would use a name and password written in the address as a login, past the withPassword
    // decision, so they are removed first.
    const QUrl url = withoutUserInfo(request.url);
    const QByteArray urlBytes = url.toEncoded();
    const QByteArray user = m_settings.userName.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        // CAINFO alone would replace the system's bundle; the hashed folder keeps it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    // Whichever ends first: the request's own time or what is left of the whole.
    const bool wholeTimeBinds = remaining < qint64(m_settings.timeoutSeconds) * 1000;
    // With 45 s left in all and 120 s allowed per request, curl gets 45000 ms; with 200 s left it
    // gets 120000.
    const qint64 timeout = wholeTimeBinds ? remaining : qint64(m_settings.timeoutSeconds) * 1000;
    curl_easy_setopt(
        curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(qint64(m_settings.connectTimeoutSeconds) * 1000, remaining)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Lets curl refuse a body by its announced length; onBody covers the answers that announce
    // none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_settings.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vellora/" VELLORA_FILE_VERSION);
    if (withPassword && !user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
        // curl keeps only the pointer, so request.body must stay unchanged until curl_easy_perform
        // returns. The size is given apart, so the body is not cut at a zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, QByteArray(name + ": " + value).constData());
    // No "Expect: 100-continue" wait before small bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &x);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    // Freed before the checks below, as many of them throw.
    curl_slist_free_all(headers);
    // errorBuffer is a local array while the handle lives on, so the handle must not keep pointing
    // to it.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    const QString server = serverText(url);
    // The flags come before the curl code: a transfer ended by a callback also fails with a code,
    // and the general message would hide the reason.
    if (x.stopped)
        throw SourceError(
            QStringLiteral("Reading the calendar server %1 was stopped: the program is ending").arg(server));
    if (x.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        throw SourceError(QStringLiteral("The calendar server %1 sent more than %2 MB; not read")
                              .arg(server)
                              .arg(m_settings.maxBodyBytes / (1 << 20)));
    if (code != CURLE_OK) {
        QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // The library's text names hosts, not paths; should it ever quote the address, say less.
        const QString path = url.path(QUrl::FullyEncoded);
        // A path of "/" alone is not searched for, since a slash can stand in any message.
        if (detail.isEmpty() || (path.size() > 1 && detail.contains(path))
            || (!password.isEmpty() && detail.contains(m_settings.password)))
            detail = QString::fromUtf8(curl_easy_strerror(code));
        if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE
            || code == CURLE_SSL_CONNECT_ERROR)
            throw SourceError(
                QStringLiteral("The certificate of the calendar server %1 was not accepted: %2; for a server with a "
                               "certificate of its own, name its certificate authority (a PEM file) in "
                               "\"Certificates (CA file)\"")
                    .arg(server, detail));
        if (code == CURLE_OPERATION_TIMEDOUT && (wholeTimeBinds || remainingMilliseconds() <= 0))
            throwOutOfTime(url);
        if (code == CURLE_OPERATION_TIMEDOUT)
            throw SourceError(QStringLiteral("The calendar server %1 did not answer in time").arg(server));
        throw SourceError(QStringLiteral("The calendar server %1 cannot be reached: %2").arg(server, detail));
    }
    // A 404 or 500 gets this far like a 200; judging the status is left to the caller.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    x.response.status = int(status);
    x.response.url = url;
    return x.response;
}
