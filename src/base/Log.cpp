/*
 * Writes dated lines to a log file and passes them to an optional listener. LogMessage builds the
 * line, appendLine tries LogFile, and a failure there sends the same bytes to the fallback path.
 * prepareLog belongs at start, once LogFile and LogEnabled are set, because it makes the
 * fallback's folder, which LogMessage does not. A LogSession shares its open descriptor with
 * appendLine through heldLog.
 */
#include "base/Log.h"

#include "base/Error.h"
#include "base/fs/AppLocations.h"
#include "base/fs/Folders.h"
#include "base/text/ControlText.h"
#include "base/text/DateFormatter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

QString LogFile;
bool LogEnabled = false;
int StepMarker = 0;

namespace {

std::function<void(const QString&, int, bool)>& listener()
{
    static std::function<void(const QString&, int, bool)> f;
    return f;
}

// The log file a LogSession holds open, and the path it was opened for.
struct HeldLog {
    // -1 means no file is held; 0 is a valid descriptor, hence the tests for >= 0.
    int fd = -1;
    QString path;
};

HeldLog& heldLog()
{
    static HeldLog held;
    return held;
}

QString& fallbackOverride()
{
    static QString path;
    return path;
}

QString prefixFor(int level)
{
    switch (level) {
    case LogWarning:
        return QStringLiteral("Warning: ");
    case LogError:
        return QStringLiteral("Error: ");
    case LogInfo:
        return QStringLiteral("Info: ");
    default:
        return QString();
    }
}

// 0 when the file can be opened for appending (made when missing), else the reason.
int openRefusal(const QString& path)
{
    // Opening is the only test made, so a missing file is created and stays behind, empty.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// Never follows a link planted where the log goes.
int openForAppend(const QString& path)
{
    const QByteArray native = path.toLocal8Bit();
    return ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Appends with one write.
bool appendLine(const QString& path, const QByteArray& line)
{
    const HeldLog& held = heldLog();
    // The path is compared too: if LogFile changes during a session, lines go to the new file,
    // opened for each one. A short write counts as failure, so the whole line is then repeated in
    // the fallback.
    if (held.fd >= 0 && held.path == path)
        return ::write(held.fd, line.constData(), size_t(line.size())) == line.size();
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    // Some file systems report a failed write only at close, so both results must be good.
    const bool closed = ::close(fd) == 0;
    return written == line.size() && closed;
}

} // namespace

QString fallbackLogPath()
{
    return fallbackOverride().isEmpty() ? userLogPath() : fallbackOverride();
}

QString prepareLog()
{
    // Tested in this order so that no file is created while logging is off.
    if (!LogEnabled || LogFile.isEmpty() || openRefusal(LogFile) == 0)
        return {};
    const QString fallback = fallbackLogPath();
    try {
        makeFolders(QFileInfo(fallback).absolutePath(), 0700);
    } catch (const WriteError& e) {
        return QStringLiteral("Cannot write the log ") + fallback + QStringLiteral(": ") + e.message();
    }
    if (const int reason = openRefusal(fallback))
        return systemReason(QStringLiteral("Cannot write the log"), fallback, reason);
    return {};
}

void setFallbackLogPathForTesting(const QString& path)
{
    fallbackOverride() = path;
}

void setLogListener(std::function<void(const QString& line, int level, bool written)> f)
{
    listener() = std::move(f);
}

LogSession::LogSession()
{
    HeldLog& held = heldLog();
    if (held.fd >= 0 || !LogEnabled || LogFile.isEmpty())
        return;
    // A failed open leaves fd at -1, and appendLine then opens the file for each line as it does
    // without a session.
    held.fd = openForAppend(LogFile);
    held.path = LogFile;
}

LogSession::~LogSession()
{
    HeldLog& held = heldLog();
    if (held.fd >= 0)
        ::close(held.fd);
    // Back to -1, since the system may reuse the closed number for another file and log lines
    // would land in it.
    held = {};
}

void LogMessage(const QString& text, int level) noexcept
{
    try {
        // No external debug-message viewer exists on this platform.
        const bool written = LogEnabled && !LogFile.isEmpty();
        // Skips the formatting when neither a file nor a listener would receive the line.
        if (!written && !listener())
            return;
        const TDateTime stamp = now();
        const QString line = formatDateTime(QStringLiteral("ddddd tt"), stamp) + QLatin1Char(' ') + prefixFor(level)
            + escapedControls(text);
        if (written) {
            // The line end is added after escapedControls has run, so it stays a real one, while a
            // line break inside the text cannot start a line of its own.
            const QByteArray bytes = (line + QStringLiteral("\r\n")).toLocal8Bit();
            if (!appendLine(LogFile, bytes))
                appendLine(fallbackLogPath(), bytes);
        }
        // Still inside the try block, so an exception from the listener is swallowed as well.
        if (listener())
            listener()(line, level, written);
    } catch (...) {
        // Logging must never fail its caller.
    }
}

void LogExceptionLocation() noexcept
{
    LogMessage(QStringLiteral("ExceptionLocation : #") + QString::number(StepMarker), LogError);
}
