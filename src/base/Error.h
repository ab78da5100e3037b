#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the program. Platform layers turn their library's
// error codes into it at their border, with a text a person can read.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A folder or file that could not be created or written. Its text names the
// path and the system's reason, so that a permission problem never passes for
// something else.
class WriteError : public Error {
public:
    using Error::Error;
};

// The readable text of any exception that reached a handler.
inline QString errorText(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Error*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}
