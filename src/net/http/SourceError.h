#pragma once

#include "base/Error.h"

// The calendar source could not be read: the server was not reached, refused
// the login, answered an error or sent something that is not a calendar. Its
// text names the server by scheme, host and port only, never by path or query
// (a "secret address" carries its token there) and never with a password.
class SourceError : public Error {
public:
    using Error::Error;
};

// The server answered, but not as a calendar server does at that address (no
// such address, no access to it, another status than the one expected, or a
// body that is not WebDAV): discovery tries elsewhere.
class NotAtThisAddress : public SourceError {
public:
    using SourceError::SourceError;
};
