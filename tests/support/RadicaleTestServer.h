#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A real CalDAV/CardDAV server (Debian's radicale under /usr/bin/python3) on a
// free loopback port, with one account, for as long as the object lives.
// Wrong passwords are answered at once (delay = 0).
class RadicaleTestServer {
public:
    RadicaleTestServer(QString user = QStringLiteral("alice"), QString password = QStringLiteral("s3cret pw"));
    ~RadicaleTestServer();
    RadicaleTestServer(const RadicaleTestServer&) = delete;
    RadicaleTestServer& operator=(const RadicaleTestServer&) = delete;

    bool isRunning() const { return m_port != 0; }
    QString errorText() const { return m_error; }
    int port() const { return m_port; }
    // "http://127.0.0.1:port"
    QString rootUrl() const;
    const QString& user() const { return m_user; }
    const QString& password() const { return m_password; }

    // Collections and resources, made over HTTP as the account; false with
    // errorText() on any status but 2xx.
    bool makeCalendar(const QString& path, const QString& displayName);
    bool makeAddressBook(const QString& path, const QString& displayName);
    bool put(const QString& path, const QByteArray& contentType, const QByteArray& body);
    bool remove(const QString& path);
    // PROPPATCH of the DAV:displayname, of the principal ("/alice/") say.
    bool setDisplayName(const QString& path, const QString& displayName);

    // How many requests of that method the server has logged so far.
    int requestCount(const QString& method) const;
    QString log() const;

    void stop();

private:
    bool send(const QByteArray& method, const QString& path, const QByteArray& contentType, const QByteArray& body);

    QString m_user;
    QString m_password;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
