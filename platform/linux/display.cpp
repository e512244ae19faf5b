// The Linux program's choice of display, made once at start-up from what standard output is.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/linux/display.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/stream_display.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/window_display.h"
#include "platform/platform.h"

volatile bool display_gone = false;

namespace {

// A connected stream socket (socat, inetd, a service manager's socket) carries bytes in order like a
// pipe; a datagram socket would cut the images into messages, and refuse ones this big.
bool is_stream_socket(int fd)
{
    int type = 0;
    socklen_t length = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// The service manager's connection to its journal is a stream socket too, named by JOURNAL_STREAM
// ("device:inode"), and takes lines of text: no place for images.
bool is_journal(const struct stat& out)
{
    const char* named = std::getenv("JOURNAL_STREAM");
    if (named == nullptr)
        return false;
    char* end = nullptr;
    const unsigned long long device = std::strtoull(named, &end, 10);
    if (end == named || *end != ':')
        return false;
    const char* inode_text = end + 1;
    const unsigned long long inode = std::strtoull(inode_text, &end, 10);
    return end != inode_text && *end == '\0' && device == out.st_dev && inode == out.st_ino;
}

bool is_stream(const struct stat& out)
{
    if (S_ISFIFO(out.st_mode) || S_ISREG(out.st_mode))
        return true;
    return S_ISSOCK(out.st_mode) && is_stream_socket(1) && !is_journal(out);
}

}  // namespace

FrameDisplay* choose_display()
{
    struct stat out;
    if (fstat(1, &out) == 0 && is_stream(out))
        return &open_image_stream();
    if (FrameDisplay* window = prepare_window())
        return window;
    if (isatty(1))
        return &open_terminal_display();
    return nullptr;
}

void fail_run(const char* what, int error_number)
{
    restore_text_mode();
    restore_keyboard();
    std::fprintf(stderr, "attractor: %s: %s\n", what, std::strerror(error_number));
    std::exit(1);
}
