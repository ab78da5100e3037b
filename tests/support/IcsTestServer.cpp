/*
 * Runs the Python feed server as a child process in a temporary folder and exchanges data with it
 * through files there. The constructor makes certificates if TLS is on, starts the script and
 * waits until the port file holds a number. After that, serve() puts files under "root" and
 * events() reads what the script has logged. A failed start leaves m_port at 0 and the reason in
 * m_error, so check that before using url().
 */
#include "IcsTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

// Both output streams are merged because openssl writes its complaints to standard error, and they
// end up in the error text. Relative file names in args resolve against folder.
bool run(const QString& folder, const QStringList& args, QString& error)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished() is also false when openssl could not be started, so that case is reported
    // here too.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("openssl failed: ") + QString::fromUtf8(p.readAll());
        return false;
    }
    return true;
}

} // namespace

IcsTestServer::IcsTestServer(Options options)
    : m_options(std::move(options))
    , m_dir(std::make_unique<QTemporaryDir>())
{
    const QString folder = m_dir->path();
    QDir().mkpath(folder + QStringLiteral("/root"));
    // On failure run() has already filled m_error, and m_port is still 0.
    if (m_options.tls && !makeCertificates())
        return;
    const QString portFile = folder + QStringLiteral("/port");
    QStringList args { QStringLiteral(VELLORA_TEST_SUPPORT_DIR "/ics_server.py"), QStringLiteral("--root"),
        folder + QStringLiteral("/root"), QStringLiteral("--port-file"), portFile, QStringLiteral("--events"),
        folder + QStringLiteral("/events") };
    if (m_options.tls)
        args << QStringLiteral("--tls") << folder + QStringLiteral("/server.pem")
             << folder + QStringLiteral("/server.key");
    if (!m_options.auth.isEmpty())
        args << QStringLiteral("--auth") << m_options.auth;
    m_process.setStandardOutputFile(folder + QStringLiteral("/log"));
    // Append, because both streams share one file and a truncating open could discard the other
    // stream's text.
    m_process.setStandardErrorFile(folder + QStringLiteral("/log"), QIODevice::Append);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start /usr/bin/python3: ") + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(15000);
    // No port is passed to the script; it reports its own through the file, polled every 20 ms for
    // up to 15 seconds. A script that exits early ends the wait at once.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly)) {
            // A file that exists but is still empty parses as 0, so the loop goes on.
            m_port = f.readAll().trimmed().toInt();
            if (m_port > 0)
                return;
        }
        QThread::msleep(20);
    }
    QFile log(folder + QStringLiteral("/log"));
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("the feed server did not start: ") + QString::fromUtf8(log.readAll());
    stop();
}

// The process ends here, before the members are destroyed and the temporary folder is deleted
// under it.
IcsTestServer::~IcsTestServer()
{
    stop();
}

bool IcsTestServer::makeCertificates()
{
    const QString folder = m_dir->path();
    QFile ext(folder + QStringLiteral("/ext.cnf"));
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk, where openssl reads it in the last step below.
    ext.close();
    // The order matters: first the CA, then the server's key and request, then the signing that
    // needs both. The && chain stops at the first failure and keeps its message.
    return run(folder,
               { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Vellora Test CA"), QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                   QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-addext"),
                   QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                   QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") },
               m_error)
        && run(folder,
            { QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"),
                QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr") },
            m_error)
        && run(folder,
            { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), QStringLiteral("ext.cnf"), QStringLiteral("-out"),
                QStringLiteral("server.pem") },
            m_error);
}

QString IcsTestServer::url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_options.tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(path);
}

QString IcsTestServer::caFile() const
{
    return m_dir->path() + QStringLiteral("/ca.pem");
}

// Opening for writing truncates, so a second call with the same name replaces the body.
void IcsTestServer::serve(const QString& name, const QByteArray& body) const
{
    QFile f(m_dir->path() + QStringLiteral("/root/") + name);
    f.open(QIODevice::WriteOnly);
    f.write(body);
}

QStringList IcsTestServer::events() const
{
    QFile f(m_dir->path() + QStringLiteral("/events"));
    // The list is empty as long as the script has not created its event file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void IcsTestServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}
