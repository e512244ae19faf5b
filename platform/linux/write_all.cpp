// A file description's O_NONBLOCK belongs to every process that shares it, so EAGAIN can come from a
// terminal or a pipe this program never set non-blocking itself: it means "wait", as a blocking write would.
#include "platform/linux/write_all.h"
#include <poll.h>
#include <unistd.h>
#include <cerrno>

int write_all(int fd, const void* bytes, size_t length)
{
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t written = write(fd, next, length);
        if (written > 0) {
            next += written;
            length -= static_cast<size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable = {fd, POLLOUT, 0};
            if (poll(&writable, 1, -1) < 0 && errno != EINTR)
                return errno;
        } else if (written < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}
