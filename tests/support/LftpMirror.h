#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FtpTestServer;

// lftp's "mirror -R" of a local folder to the loopback test server (user
// "user", password "secret"): the yardstick of the upload benchmarks.
// Returns the seconds it took; ok tells whether lftp ended well. Options go
// to mirror ("--delete").
double lftpMirror(const FtpTestServer& server, const QString& localFolder, const QString& remote, bool& ok,
    const QStringList& options = {});

// The same to another server on this machine, with its login.
double lftpMirror(const QString& host, int port, const QString& userName, const QString& password,
    const QString& localFolder, const QString& remote, bool& ok, const QStringList& options = {});

double medianOf(QList<double> values);
