#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A small feed server (tests/support/ics_server.py under /usr/bin/python3) on a
// free loopback port, serving the files of a temporary folder. With TLS it
// presents a certificate for 127.0.0.1 and localhost signed by a test CA made
// for the object (caFile()), which no system trusts.
class IcsTestServer {
public:
    struct Options {
        bool tls = true;
        QString auth; // "user:password"; empty: no login asked
    };

    explicit IcsTestServer(Options options);
    ~IcsTestServer();
    IcsTestServer(const IcsTestServer&) = delete;
    IcsTestServer& operator=(const IcsTestServer&) = delete;

    bool isRunning() const { return m_port != 0; }
    QString errorText() const { return m_error; }
    int port() const { return m_port; }
    // "https://127.0.0.1:port" + path
    QString url(const QString& path) const;
    QString caFile() const;
    // Writes a file the server serves at "/" + name.
    void serve(const QString& name, const QByteArray& body) const;

    // One line per request: "GET /path auth=yes|no|bad host=..."
    QStringList events() const;

    void stop();

private:
    bool makeCertificates();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
