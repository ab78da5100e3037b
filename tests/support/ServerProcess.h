#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A server process the tests start and stop, started by posix_spawn rather
// than QProcess: Qt starts children with a vfork-like clone whose child runs
// in the parent's memory, which leaves ThreadSanitizer blind to the starting
// thread's locks from then on, and the upload's tests run under it.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts it with its standard output and error appended to outputFile
    // (or thrown away); false when it could not be started.
    bool start(const QString& program, const QStringList& arguments, const QString& outputFile = {});
    // True until it has ended.
    bool running();
    // Asks it to end (SIGTERM), then ends it (SIGKILL) after 5 s.
    void stop();

    // Runs a program to its end with input on its standard input; its
    // standard output, or a null text when it could not run or failed.
    static QString run(const QString& program, const QStringList& arguments, const QByteArray& input = {});

private:
    pid_t m_pid = 0;
};
