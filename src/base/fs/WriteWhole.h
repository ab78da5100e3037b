#pragma once

#include <QtGlobal>

// Writes all the bytes to a descriptor, going on after interruptions; false
// with errno set when the system refused.
bool writeWhole(int fd, const char* data, qint64 size);
