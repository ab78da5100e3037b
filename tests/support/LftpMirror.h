#pragma once

#include <QList>
#include <QString>

class FtpTestServer;

// lftp's "mirror -R" of a local folder to the loopback test server (user
// "user", password "secret"): the yardstick of the upload benchmarks.
// Returns the seconds it took; ok tells whether lftp ended well.
double lftpMirror(const FtpTestServer& server, const QString& localFolder, const QString& remote, bool& ok);

double medianOf(QList<double> values);
