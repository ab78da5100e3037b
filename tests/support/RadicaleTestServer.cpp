/*
 * Runs radicale as a child process in a temporary folder and talks to it over HTTP. The
 * constructor writes the account and the configuration there, starts the server and learns its
 * port from the log; m_port stays 0 if that fails. The calls that create, change or delete
 * something go through send(), which turns a reply or a SourceError into a bool and m_error. The
 * log file also feeds requestCount().
 */
#include "RadicaleTestServer.h"

#include "net/http/HttpClient.h"
#include "net/http/SourceError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

// Blocks until the server is ready or has failed, so the caller needs no waiting of its own, only
// a look at isRunning().
RadicaleTestServer::RadicaleTestServer(QString user, QString password)
    : m_user(std::move(user))
    , m_password(std::move(password))
    , m_dir(std::make_unique<QTemporaryDir>())
{
    const QString folder = m_dir->path();
    QFile users(folder + QStringLiteral("/users"));
    QFile config(folder + QStringLiteral("/config"));
    if (!users.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Both files are closed before the process starts: QFile buffers its writes, and the server
    // could otherwise read half a file.
    users.write((m_user + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8());
    users.close();
    config.write(
        QStringLiteral("[auth]\ntype = htpasswd\nhtpasswd_filename = %1/users\nhtpasswd_encryption = plain\n"
                       "delay = 0\n[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = %1/collections\n"
                       "[web]\ntype = none\n[logging]\nlevel = info\n")
            .arg(folder)
            .toUtf8());
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // What the server looks up under HOME is then found in the temporary folder, not in the home
    // of whoever runs the tests.
    env.insert(QStringLiteral("HOME"), folder);
    m_process.setProcessEnvironment(env);
    m_process.setStandardOutputFile(folder + QStringLiteral("/log"));
    m_process.setStandardErrorFile(folder + QStringLiteral("/log"), QIODevice::Append);
    m_process.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("-C"), folder + QStringLiteral("/config"),
            QStringLiteral("--server-hosts"), QStringLiteral("127.0.0.1:0") });
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start /usr/bin/python3: ") + m_process.errorString();
        return;
    }
    // Port 0 is allowed; the port taken is in the log before "ready".
    static const QRegularExpression listening(QStringLiteral("Listening on '\\[127\\.0\\.0\\.1\\]:(\\d+)'"));
    // Polls every 20 ms for at most 20 s, and ends early when the process exits by itself.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        const QString text = log();
        const QRegularExpressionMatch m = listening.match(text);
        if (m.hasMatch() && text.contains(QLatin1String("Radicale server ready"))) {
            m_port = m.captured(1).toInt();
            return;
        }
        QThread::msleep(20);
    }
    // m_port is still 0 here, so isRunning() is false, and the log goes into the error text.
    m_error = QStringLiteral("radicale did not start: ") + log();
    stop();
}

RadicaleTestServer::~RadicaleTestServer()
{
    stop();
}

QString RadicaleTestServer::rootUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString RadicaleTestServer::log() const
{
    QFile f(m_dir->path() + QStringLiteral("/log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int RadicaleTestServer::requestCount(const QString& method) const
{
    // The "] " before the method keeps a longer name from matching: "PATCH" does not count a
    // "PROPPATCH request for" line.
    return int(log().count(QStringLiteral("] ") + method + QStringLiteral(" request for ")));
}

bool RadicaleTestServer::send(
    const QByteArray& method, const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    HttpSettings settings;
    settings.userName = m_user;
    settings.password = m_password;
    HttpClient http(settings);
    HttpRequest request;
    request.method = method;
    // rootUrl() has no slash at its end, so path must begin with one.
    request.url = QUrl(rootUrl() + path);
    request.body = body;
    if (!contentType.isEmpty())
        request.headers.append({ "Content-Type", contentType });
    try {
        const HttpResponse response = http.send(request);
        if (response.status >= 200 && response.status < 300)
            return true;
        // m_error is written on failure and not cleared on success, so errorText() belongs to the
        // last call that returned false.
        m_error = QStringLiteral("%1 %2: HTTP %3").arg(QString::fromLatin1(method), path).arg(response.status);
    } catch (const SourceError& e) {
        m_error = e.message();
    }
    return false;
}

bool RadicaleTestServer::makeCalendar(const QString& path, const QString& displayName)
{
    // An extended MKCOL creates the collection and sets its type, name and allowed components
    // (VEVENT alone) in one request.
    return send("MKCOL", path, "application/xml; charset=utf-8",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:mkcol xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><d:resourcetype><d:collection/><c:calendar/>"
        "</d:resourcetype><d:displayname>"
            + displayName.toUtf8()
            + "</d:displayname><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
              "</c:supported-calendar-component-set></d:prop></d:set></d:mkcol>");
}

bool RadicaleTestServer::makeAddressBook(const QString& path, const QString& displayName)
{
    return send("MKCOL", path, "application/xml; charset=utf-8",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:mkcol xmlns:d=\"DAV:\" "
        "xmlns:card=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop><d:resourcetype><d:collection/>"
        "<card:addressbook/></d:resourcetype><d:displayname>"
            + displayName.toUtf8() + "</d:displayname></d:prop></d:set></d:mkcol>");
}

bool RadicaleTestServer::put(const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    return send("PUT", path, contentType, body);
}

bool RadicaleTestServer::setDisplayName(const QString& path, const QString& displayName)
{
    // The name is escaped so that the XML stays well formed: "A & B" is sent as "A &amp; B".
    return send("PROPPATCH", path, "application/xml; charset=utf-8",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:propertyupdate xmlns:d=\"DAV:\"><d:set><d:prop><d:displayname>"
            + displayName.toHtmlEscaped().toUtf8() + "</d:displayname></d:prop></d:set></d:propertyupdate>");
}

bool RadicaleTestServer::remove(const QString& path)
{
    // The empty content type makes send() leave out the Content-Type header.
    return send("DELETE", path, QByteArray(), QByteArray());
}

void RadicaleTestServer::stop()
{
    // Does nothing when the process has ended or never started, so a second call is harmless. A
    // server that ignores terminate() for 5 s is killed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}
