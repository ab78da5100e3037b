#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// How every request of one source is made.
struct HttpSettings {
    QString userName;
    QString password; // sent (basic authentication) only to the servers below
    // Scheme, host and port of the addresses the password was given for; empty:
    // the server of each request's own first address.
    QList<QUrl> passwordServers;
    QString caFile; // trusted beside the system's certificates; empty: the system's alone
    qint64 maxBodyBytes = 64LL << 20; // counted while reading: a chunked body has no length to check first
    int connectTimeoutSeconds = 20;
    int timeoutSeconds = 120; // each request, its whole answer included
    int maxRedirects = 5;
    // All the requests of one client together, redirects and slow answers
    // included: a server that drips its answers holds a reading no longer.
    int totalTimeoutSeconds = 300;
    // Called while a request waits, so the window can handle its messages.
    std::function<void()> whileWaiting;
    // Asked while a request waits; true ends it (the program is ending).
    std::function<bool()> stopRequested;
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray lastModified;
    QByteArray contentType;
    // Where the answer came from after redirects, without user information.
    QUrl url;
};

// Synchronous HTTP(S) over libcurl for the calendar sources. TLS peers are
// verified; redirects are followed by hand, each within the first address's
// scheme (so never from https to http), with the method and body kept for
// the WebDAV methods; the password goes to no other server than it was given
// for, whatever an answer or a redirect names, and never over plain http but to
// this machine's own loopback address.
class HttpClient {
public:
    explicit HttpClient(HttpSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any status comes back as it is; SourceError when no answer came (not
    // reached, certificate refused, timeout, the client's whole time used up,
    // body over the limit, a redirect refused or too many) and, before anything
    // is sent, when the password would go to an http:// address on another machine.
    HttpResponse send(const HttpRequest& request);

    // How many requests went out, redirects counted.
    int requestCount() const { return m_requests; }

    // "https://host:port" of an address: what messages may say about it.
    static QString serverText(const QUrl& url);
    // webcal:// read as https://; other schemes unchanged. Surrounding blanks trimmed.
    static QUrl addressFromText(const QString& text);

private:
    HttpResponse perform(const HttpRequest& request, bool withPassword);
    qint64 remainingMilliseconds() const;
    [[noreturn]] void throwOutOfTime(const QUrl& url) const;

    HttpSettings m_settings;
    void* m_curl = nullptr;
    int m_requests = 0;
    QElapsedTimer m_started; // from the first request
};
