// Escape sequences as terminals send them for keys: CSI (ESC [ parameters final), SS3 (ESC O letter),
// the Linux console's function keys (ESC [ [ letter), and ESC before a key for Alt.
#include "platform/linux/shell_keys.h"
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned char ESCAPE = 0x1b;
// More than a key or two is a paste or a flood; it stays as it is.
constexpr size_t MOST_PENDING = 4096;
constexpr int CAP_SYS_ADMIN_BIT = 21;

size_t csi_length(const unsigned char* pending, size_t count)
{
    if (count >= 4 && pending[2] == '[')
        return 4;
    size_t length = 2;
    while (length < count && pending[length] >= 0x20 && pending[length] <= 0x3f)
        ++length;
    if (length < count && pending[length] >= 0x40 && pending[length] <= 0x7e)
        ++length;
    return length;
}

// TIOCSTI needs CAP_SYS_ADMIN, or the terminal to be the controlling one where the kernel still allows
// it to others (dev.tty.legacy_tiocsti, where there is such a setting).
bool can_push_back(int fd)
{
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned long long effective = 0;
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, "CapEff:", 7) == 0)
                effective = std::strtoull(line + 7, nullptr, 16);
        std::fclose(status);
        if ((effective >> CAP_SYS_ADMIN_BIT) & 1)
            return true;
    }
    if (FILE* legacy = std::fopen("/proc/sys/dev/tty/legacy_tiocsti", "r")) {
        const int allowed = std::fgetc(legacy);
        std::fclose(legacy);
        if (allowed != '1')
            return false;
    }
    return tcgetsid(fd) == getsid(0);
}

}  // namespace

size_t shell_key_length(const unsigned char* pending, size_t count, unsigned char end_of_file)
{
    if (count == 0)
        return 0;
    if (end_of_file != _POSIX_VDISABLE && pending[0] == end_of_file)
        return 1;
    if (pending[0] != ESCAPE)
        return 0;
    if (count == 1 || pending[1] == ESCAPE || pending[1] < 0x20 || pending[1] > 0x7f)
        return 1;
    if (pending[1] == '[')
        return csi_length(pending, count);
    if (pending[1] == 'O')
        return count >= 3 ? 3 : 2;
    return 2;
}

void take_shell_key(int fd, unsigned char end_of_file)
{
    int count = 0;
    if (ioctl(fd, FIONREAD, &count) != 0 || count <= 0 || static_cast<size_t>(count) > MOST_PENDING || !can_push_back(fd))
        return;
    termios modes;
    if (tcgetattr(fd, &modes) != 0)
        return;
    termios no_wait = modes;
    no_wait.c_cc[VMIN] = 0;
    no_wait.c_cc[VTIME] = 0;
    // No handler may run between the read and the last byte put back: the bytes would be lost.
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    if (tcsetattr(fd, TCSANOW, &no_wait) == 0) {
        unsigned char pending[MOST_PENDING];
        const ssize_t got = read(fd, pending, static_cast<size_t>(count));
        if (got > 0) {
            const size_t taken = shell_key_length(pending, static_cast<size_t>(got), end_of_file);
            for (size_t i = taken; i < static_cast<size_t>(got); ++i)
                ioctl(fd, TIOCSTI, &pending[i]);
        }
        tcsetattr(fd, TCSANOW, &modes);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}
