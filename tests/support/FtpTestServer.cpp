/*
 * Runs a Python FTP server as a child process for tests and benchmarks, and reports what it did.
 * Constructing the object starts it: the options become command line arguments, and start waits
 * until the script has written its port. The two sides talk through files in one temporary folder,
 * which holds the served root, the port, the event list and the log. A failed start throws
 * nothing; it leaves a text in m_error. The folder and the port outlast a stop, so restart brings
 * the server back at the same address with the same files.
 */
#include "FtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// The script lies beside this file; the benchmarks build this file too.
QString scriptPath()
{
    return QStringLiteral(VELLORA_TEST_SUPPORT_DIR "/ftp_server.py");
}

} // namespace

FtpTestServer::FtpTestServer()
    : FtpTestServer(Options())
{
}

FtpTestServer::FtpTestServer(Options options)
    : m_options(std::move(options))
    , m_dir(std::make_unique<QTemporaryDir>())
{
    start();
}

// The body runs before the members are destroyed, so the process is stopped before its temporary
// folder is removed.
FtpTestServer::~FtpTestServer()
{
    stop();
}

QString FtpTestServer::rootPath() const
{
    return m_dir->filePath(QStringLiteral("root"));
}

// Takes the path with or without its leading slash: "a/b" and "/a/b" give the same file under the
// root.
QString FtpTestServer::localPath(const QString& remotePath) const
{
    return rootPath() + (remotePath.startsWith(QLatin1Char('/')) ? remotePath : QLatin1Char('/') + remotePath);
}

void FtpTestServer::start()
{
    if (!m_dir->isValid() || !QDir().mkpath(rootPath())) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString portFile = m_dir->filePath(QStringLiteral("port"));
    // A port file left by an earlier run would make the wait below end before the new server
    // listens.
    QFile::remove(portFile);
    QStringList args { scriptPath(), QStringLiteral("--root"), rootPath(), QStringLiteral("--port-file"), portFile,
        QStringLiteral("--events"), m_dir->filePath(QStringLiteral("events.txt")) };
    for (const auto& user : m_options.users)
        args << QStringLiteral("--user") << user.first + QLatin1Char(':') + user.second;
    if (m_options.closeAtStor > 0)
        args << QStringLiteral("--close-at-stor") << QString::number(m_options.closeAtStor);
    // Not set on the first start, when the script picks a port. On a restart it still holds the
    // earlier one, which is asked for again so that clients keep their address.
    if (m_port > 0)
        args << QStringLiteral("--port") << QString::number(m_port);
    if (m_options.closeOnce)
        args << QStringLiteral("--close-once");
    for (const QString& name : m_options.refuseStore)
        args << QStringLiteral("--refuse-store") << name;
    for (const QString& name : m_options.refuseUsers)
        args << QStringLiteral("--refuse-user") << name;
    if (m_options.stallListing)
        args << QStringLiteral("--stall-listing");
    if (m_options.storDelayMilliseconds > 0)
        args << QStringLiteral("--stor-delay-ms") << QString::number(m_options.storDelayMilliseconds);
    for (const QString& name : m_options.slowStore)
        args << QStringLiteral("--slow-store") << name;
    if (!m_options.homeFolder.isEmpty())
        args << QStringLiteral("--home-folder") << m_options.homeFolder;
    if (m_options.logCommands)
        args << QStringLiteral("--log-commands");
    // Passed as hex because a listed name may hold bytes that are not valid UTF-8 and would not
    // survive as a text argument; the byte E9 goes as "e9".
    for (const QByteArray& name : m_options.listExtra)
        args << QStringLiteral("--list-extra-hex") << QString::fromLatin1(name.toHex());
    if (m_options.endlessListing)
        args << QStringLiteral("--endless-listing");
    if (m_options.listedNames > 0)
        args << QStringLiteral("--listed-names") << QString::number(m_options.listedNames);
    if (!m_options.closeAtCommand.isEmpty())
        args << QStringLiteral("--close-at-command") << m_options.closeAtCommand;
    if (!m_options.proxyAddress.isEmpty())
        args << QStringLiteral("--proxy-address") << m_options.proxyAddress << QStringLiteral("--proxy-host")
             << m_options.proxyHost;

    // A file, not a pipe: nobody has to read while the server talks.
    if (!m_process.start(QStringLiteral("/usr/bin/python3"), args, m_dir->filePath(QStringLiteral("server.log")))) {
        m_error = QStringLiteral("cannot start /usr/bin/python3");
        return;
    }
    // Cleared only after the arguments were built from it, so a server that does not come up
    // leaves no old port behind.
    m_port = 0;
    const QDeadlineTimer deadline(15000);
    // Looks every 20 ms. A port file that exists but is still empty gives 0 and is tried again; a
    // process that has ended stops the wait at once instead of after 15 seconds.
    while (!deadline.hasExpired()) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly)) {
            m_port = f.readAll().trimmed().toInt();
            if (m_port > 0)
                return;
        }
        if (!m_process.running())
            break;
        QThread::msleep(20);
    }
    QFile log(m_dir->filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("the FTP server did not start: ") + QString::fromUtf8(log.readAll());
    // At the deadline the process may still be running, so it is stopped here too.
    stop();
}

void FtpTestServer::restart()
{
    stop();
    start();
}

void FtpTestServer::stop()
{
    m_process.stop();
}

// Reads the file anew on each call, so it shows what has been written up to now. No file yet gives
// an empty list.
QStringList FtpTestServer::events() const
{
    QFile f(m_dir->filePath(QStringLiteral("events.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives what follows the kind on each matching line: for the kind "STOR" the line "STOR a.txt"
// gives "a.txt", and a bare "STOR" an empty text. The space is part of the match, so a longer word
// with the same start is left out.
QStringList FtpTestServer::events(const QString& kind) const
{
    QStringList found;
    for (const QString& line : events()) {
        if (line == kind)
            found.append(QString());
        else if (line.startsWith(kind + QLatin1Char(' ')))
            found.append(line.mid(kind.size() + 1));
    }
    return found;
}

QStringList FtpTestServer::remoteTree() const
{
    QStringList tree;
    const QString root = rootPath();
    // Hidden and System also bring in dot files and broken links, so leftovers of an upload are
    // seen.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Cutting off the root leaves the leading slash, so entries read like remote paths, and
        // folders end in a slash: "/a/" and "/a/b.txt".
        QString path = it.filePath().mid(root.size());
        if (it.fileInfo().isDir())
            path += QLatin1Char('/');
        tree.append(path);
    }
    // The iterator gives entries in no fixed order; sorted, they can be compared with a written
    // list.
    tree.sort();
    return tree;
}
