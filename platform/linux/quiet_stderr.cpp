// The scratch file is a memory file, gone with its descriptor; where none can be made, /dev/null.
#include "platform/linux/quiet_stderr.h"
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

namespace {

volatile sig_atomic_t saved_stderr = -1;
int scratch = -1;

}  // namespace

void quiet_stderr()
{
    if (saved_stderr >= 0)
        return;
    scratch = memfd_create("attractor-library-messages", MFD_CLOEXEC);
    if (scratch < 0)
        scratch = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (scratch < 0 || saved < 0) {
        if (scratch >= 0)
            close(scratch);
        if (saved >= 0)
            close(saved);
        scratch = -1;
        return;
    }
    saved_stderr = saved;
    dup2(scratch, 2);
}

void restore_stderr_now()
{
    if (saved_stderr >= 0) {
        dup2(saved_stderr, 2);
        close(saved_stderr);
        saved_stderr = -1;
    }
}

void restore_stderr(char* line, size_t size)
{
    line[0] = '\0';
    restore_stderr_now();
    if (scratch < 0)
        return;
    const ssize_t got = pread(scratch, line, size - 1, 0);
    line[got > 0 ? got : 0] = '\0';
    if (char* end = std::strchr(line, '\n'))
        *end = '\0';
    close(scratch);
    scratch = -1;
}
