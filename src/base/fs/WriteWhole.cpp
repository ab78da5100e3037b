/*
 * Loops because write() may take fewer bytes than offered; data and size then move on to the rest.
 */
#include "base/fs/WriteWhole.h"

#include <cerrno>
#include <unistd.h>

bool writeWhole(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}
