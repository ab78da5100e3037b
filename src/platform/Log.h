#pragma once

#include <QString>

// Levels of LogMessage; any other value writes the line without a prefix.
enum LogLevel { LogWarning = 0, LogError = 1, LogInfo = 2 };

// The full path of the log file, fixed at start ("" writes no file).
extern QString LogFile;
extern bool LogEnabled;
// The number of the step most recently begun by a long operation; never reset.
extern int StepMarker;

// Appends one dated line to LogFile (falling back to the fixed path below) and
// never raises, whatever goes wrong.
void LogMessage(const QString& text, int level) noexcept;

// Where lines go when LogFile cannot be written.
QString fallbackLogPath();
// Tests point the fallback elsewhere; "" restores the default.
void setFallbackLogPathForTesting(const QString& path);

// Logs "ExceptionLocation : #" + StepMarker at the error level.
void LogExceptionLocation() noexcept;
