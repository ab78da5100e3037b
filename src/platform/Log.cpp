/*
 * Writes dated lines to LogFile, or to the fallback path when that append fails, and swallows its
 * own failures so that code already handling an error can call it. LogExceptionLocation reports
 * the current StepMarker the same way.
 */
#include "platform/Log.h"

#include "platform/DateFormatter.h"

#include <QByteArray>
#include <fcntl.h>
#include <unistd.h>

QString LogFile;
bool LogEnabled = false;
int StepMarker = 0;

namespace {

// Kept inside a function so that it is constructed at first use, whatever the order in which
// globals are set up; empty stands for the default path.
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

// Appends with one write; never follows a link, since the fallback lies in a
// folder every user can write to.
bool appendLine(const QString& path, const QByteArray& line)
{
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write or a failed close counts as failure, so the caller then writes the whole line
    // to the fallback, even if part of it reached the first file.
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    const bool closed = ::close(fd) == 0;
    return written == line.size() && closed;
}

} // namespace

QString fallbackLogPath()
{
    return fallbackOverride().isEmpty() ? QStringLiteral("/tmp/Log.txt") : fallbackOverride();
}

void setFallbackLogPathForTesting(const QString& path)
{
    fallbackOverride() = path;
}

void LogMessage(const QString& text, int level) noexcept
{
    try {
        // No external debug-message viewer exists on this platform.
        if (!LogEnabled || LogFile.isEmpty())
            return;
        const TDateTime stamp = now();
        const QString line = formatDateTime(QStringLiteral("ddddd tt"), stamp) + QLatin1Char(' ') + prefixFor(level)
            + text + QStringLiteral("\r\n");
        const QByteArray bytes = line.toLocal8Bit();
        // The result of the second attempt is dropped, as there is nowhere left to report it.
        if (!appendLine(LogFile, bytes))
            appendLine(fallbackLogPath(), bytes);
    } catch (...) {
        // Logging must never fail its caller.
    }
}

void LogExceptionLocation() noexcept
{
    LogMessage(QStringLiteral("ExceptionLocation : #") + QString::number(StepMarker), LogError);
}
