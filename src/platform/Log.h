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

// Where lines go when LogFile cannot be written: the user's own
// $XDG_STATE_HOME/vellora/Log.txt.
QString fallbackLogPath();

// At start: whether lines can be written to LogFile, else to the fallback
// (whose folder is made, for its owner only). Empty when they can; else a text
// naming the log and the system's reason, for the user to read, since the log
// itself cannot carry it.
QString prepareLog();
// Tests point the fallback elsewhere; "" restores the default.
void setFallbackLogPathForTesting(const QString& path);

// Logs "ExceptionLocation : #" + StepMarker at the error level.
void LogExceptionLocation() noexcept;
