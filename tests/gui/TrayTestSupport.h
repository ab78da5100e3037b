#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <utility>
#include <vector>

#include "MainFormFixture.h"

// Shared by the tray tests: the program's icons in a test's program folder,
// letting the window run for a while, and child runs of this test binary.

inline void copyProgramIcons(const QString& programDir)
{
    for (const char* name : { "vellora.png", "vellora-64.png", "vellora-128.png" })
        QFile::copy(QStringLiteral(VELLORA_BUILD_DIR "/") + name, programDir + name);
}

inline void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the window until done() or the time is up; true when done.
inline bool spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct ChildResult {
    int exitCode = -1;
    QByteArray output; // stdout and stderr
};

// This test binary again, running only TrayChild.Run with the scenario named.
inline ChildResult runTrayChild(
    const QByteArray& scenario, const std::vector<std::pair<QString, QString>>& env, int timeoutMs = 60000)
{
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VELLORA_TRAY_CHILD", QString::fromUtf8(scenario));
    for (const auto& [name, value] : env)
        e.insert(name, value);
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=TrayChild.Run" });
    ChildResult result;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        result.output = child.readAll() + "\n<timed out>";
        return result;
    }
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = child.readAll();
    return result;
}

// The child side: a window in a test folder, driven through one scenario.
class TrayChild : public MainFormFixture {
protected:
    void runQuitScenario();
    void runTrayScenario();
};
