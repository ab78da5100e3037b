#pragma once

#include "base/text/ControlText.h"

#include <QString>
#include <functional>

// Levels of LogMessage; any other value writes the line without a prefix.
enum LogLevel { LogWarning = 0, LogError = 1, LogInfo = 2 };

// The full path of the log file, fixed at start ("" writes no file).
extern QString LogFile;
extern bool LogEnabled;
// The number of the step most recently begun by a long operation; never reset.
extern int StepMarker;

// Appends one dated line to LogFile (falling back to the fixed path below) and
// never raises, whatever goes wrong. Control characters in the text are
// written escaped (escapedControls), as whatever writes to a terminal does.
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

// Called with each line LogMessage makes (without its line end), whether or not
// logging is enabled: `written` says whether it went to a log file. One listener;
// an empty function removes it.
void setLogListener(std::function<void(const QString& line, int level, bool written)> listener);

// While one lives, LogMessage appends to the log file it opened at its start,
// instead of opening the file for every line.
class LogSession {
public:
    LogSession();
    ~LogSession();
    LogSession(const LogSession&) = delete;
    LogSession& operator=(const LogSession&) = delete;
};

// Logs "ExceptionLocation : #" + StepMarker at the error level.
void LogExceptionLocation() noexcept;
