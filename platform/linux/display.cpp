// The display seam on Linux: one display is chosen at start-up and every call switches on it.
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

Display chosen_display = Display::none;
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

Display choose_display()
{
    struct stat out;
    if (fstat(1, &out) == 0 && is_stream(out))
        return Display::stream;
    if (prepare_window())
        return Display::window;
    if (isatty(1))
        return Display::terminal;
    return Display::none;
}

void enter_graphics_mode()
{
    switch (chosen_display) {
    case Display::window:
        show_window();
        break;
    case Display::terminal:
        terminal_enter();
        break;
    case Display::stream:
    case Display::none:
        break;
    }
}

void present_frame(const FrameBuffer& frame)
{
    switch (chosen_display) {
    case Display::stream:
        stream_present(frame);
        break;
    case Display::window:
        window_present(frame);
        break;
    case Display::terminal:
        terminal_present(frame);
        break;
    case Display::none:
        break;
    }
}

void restore_text_mode()
{
    switch (chosen_display) {
    case Display::window:
        close_window();
        break;
    case Display::terminal:
        terminal_restore();
        break;
    case Display::stream:
        stream_finish();
        break;
    case Display::none:
        break;
    }
}

void fail_run(const char* what, int error_number)
{
    restore_text_mode();
    restore_keyboard();
    std::fprintf(stderr, "attractor: %s: %s\n", what, std::strerror(error_number));
    std::exit(1);
}
