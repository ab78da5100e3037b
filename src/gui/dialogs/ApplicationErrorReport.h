#pragma once

#include <exception>
#include <utility>

// The application's default error report: an error that escapes a command or
// an event handler is shown in a message box with its text, and the program
// goes on. Qt's event loop must never see an exception.
void reportApplicationError(const std::exception& e);

template <typename Action> void runReportingErrors(Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const std::exception& e) {
        reportApplicationError(e);
    }
}
