#pragma once

// Starts a program as a child of a benchmark and measures it: its time, its
// exit status and, where asked, its peak memory. A child's ru_maxrss carries
// over the peak of the process it was forked from, so the peak is measured by
// a fresh copy of the benchmark itself started with --measure, which forks the
// child and writes its peak to peakFile (measureChildPeak).
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ChildRun {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

// --measure <program> <arguments>: runs it and writes its peak memory in KB to peakFile.
inline int measureChildPeak(char** argv, const char* peakFile)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (FILE* f = std::fopen(peakFile, "w")) {
        std::fprintf(f, "%ld\n", usage.ru_maxrss);
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Runs argv with this process's environment plus environment; its standard
// output is dropped, its standard error kept in errorsFile for when it fails.
// Without measurePeak the peak is the child's own ru_maxrss, which carries this
// process's over.
inline ChildRun runChildProcess(const QStringList& argv, const QStringList& environment, bool measurePeak,
    const char* peakFile, const char* errorsFile)
{
    std::vector<QByteArray> args, envs;
    if (measurePeak)
        args = { QCoreApplication::applicationFilePath().toLocal8Bit(), QByteArray("--measure") };
    for (const QString& a : argv)
        args.push_back(a.toLocal8Bit());
    for (const QString& e : environment)
        envs.push_back(e.toLocal8Bit());
    std::vector<char*> a, e;
    for (QByteArray& b : args)
        a.push_back(b.data());
    a.push_back(nullptr);
    for (char** p = environ; *p; ++p)
        e.push_back(*p);
    for (QByteArray& b : envs)
        e.push_back(b.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0); // --help's text
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) != 0)
        qFatal("cannot start %s", a[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    if (measurePeak) {
        QFile f(QString::fromLatin1(peakFile));
        run.peakKilobytes = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : 0;
    } else {
        run.peakKilobytes = usage.ru_maxrss;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
