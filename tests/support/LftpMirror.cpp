/*
 * Both forms of lftpMirror() end in one run of the external lftp program, timed by the wall clock
 * from before its launch until it ends.
 */
#include "support/LftpMirror.h"

#include "support/FtpTestServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>

double lftpMirror(const FtpTestServer& server, const QString& localFolder, const QString& remote, bool& ok,
    const QStringList& options)
{
    return lftpMirror(server.host(), server.port(), QStringLiteral("user"), QStringLiteral("secret"), localFolder,
        remote, ok, options);
}

double lftpMirror(const QString& host, int port, const QString& userName, const QString& password,
    const QString& localFolder, const QString& remote, bool& ok, const QStringList& options)
{
    QElapsedTimer timer;
    timer.start();
    QProcess lftp;
    lftp.start(QStringLiteral("lftp"),
        { QStringLiteral("-u"), userName + QLatin1Char(',') + password, QStringLiteral("-p"), QString::number(port),
            QStringLiteral("-e"),
            QStringLiteral("mirror -R %1%2 %3; quit")
                .arg(options.isEmpty() ? QString() : options.join(QLatin1Char(' ')) + QLatin1Char(' '), localFolder,
                    remote),
            host });
    // No exit within 120 s, a program that cannot be started and a non-zero exit code all give
    // false. The seconds are returned even then, so look at ok first.
    ok = lftp.waitForFinished(120000) && lftp.exitCode() == 0;
    return double(timer.nsecsElapsed()) / 1e9;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle: 1, 2, 3, 4 gives index 2, so 3.
    return values.isEmpty() ? 0 : values[values.size() / 2];
}
