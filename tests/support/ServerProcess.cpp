/*
 * Starts child processes with posix_spawnp and reaps them with waitpid. A long-lived server goes
 * through start(), which keeps its pid in m_pid for running() and stop(), while run() is static,
 * keeps no state and blocks until its program ends. A pid of 0 means there is no child, both in
 * m_pid and as the result of a failed spawn().
 */
#include "support/ServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The program looked up in PATH, and argv for it.
struct Command {
    std::vector<QByteArray> storage;
    // Points into the bytes held by storage, so it is valid only while this object lives. One
    // argument gives three entries: program, argument, and the null that marks the end.
    std::vector<char*> argv;

    Command(const QString& program, const QStringList& arguments)
    {
        storage.push_back(QFile::encodeName(program));
        for (const QString& a : arguments)
            storage.push_back(a.toLocal8Bit());
        for (QByteArray& s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
    }
};

pid_t spawn(const Command& command, posix_spawn_file_actions_t* actions)
{
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than -1, so anything but 0 is a failure.
    if (::posix_spawnp(&pid, command.argv[0], actions, nullptr, command.argv.data(), environ) != 0)
        return 0;
    return pid;
}

} // namespace

bool ServerProcess::start(const QString& program, const QStringList& arguments, const QString& outputFile)
{
    // Ends and reaps an earlier child first; overwriting m_pid would lose track of it.
    stop();
    const Command command(program, arguments);
    const QByteArray output = outputFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the open of descriptor 1, which it copies.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    m_pid = spawn(command, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return m_pid > 0;
}

bool ServerProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // 0 means still alive. Otherwise the child has been reaped here and its pid may be reused, so
    // m_pid is cleared before anything can signal it.
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_pid = 0;
    return false;
}

void ServerProcess::stop()
{
    if (!running())
        return;
    ::kill(m_pid, SIGTERM);
    QDeadlineTimer deadline(5000);
    while (running() && !deadline.hasExpired())
        QThread::msleep(10);
    if (running()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = 0;
}

QString ServerProcess::run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    int in[2];
    int out[2];
    // Close-on-exec leaves the child only its dup2 copies; holding in[1] itself, it would never
    // see its input end.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return {};
    }
    const Command command(program, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = spawn(command, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (pid <= 0) {
        ::close(in[1]);
        ::close(out[0]);
        return {};
    }
    // Small inputs only (a key's passphrase): the pipe takes them whole; a
    // child that did not read it fails, and that is told by its status.
    if (!input.isEmpty()) [[maybe_unused]]
        const ssize_t written = ::write(in[1], input.constData(), size_t(input.size()));
    ::close(in[1]);
    QByteArray text;
    char buffer[4096];
    // Read returns 0 once every write end is closed, hence the parent's earlier close of out[1].
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        text.append(buffer, qsizetype(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const QString result = QString::fromUtf8(text);
    // Success without output gives an empty but non-null text, since null means failure.
    return result.isNull() ? QStringLiteral("") : result;
}
