// The Linux program: picks a display, prepares the keyboard, and hands over to the animation's loop.
#include <fcntl.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include "animation/animation.h"
#include "platform/linux/break_handlers.h"
#include "platform/linux/display.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/window_display.h"

namespace {

// A standard descriptor the program was started without would be taken by the next file opened (the
// display's connection): the key test would then count the display's bytes as keys, and the libraries'
// messages would go down the connection. Each takes /dev/null instead, the lowest free descriptor.
void open_missing_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
}

}  // namespace

int main()
{
    open_missing_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
    FrameDisplay* display = choose_display();
    if (display == nullptr) {
        const char* why = window_failure();
        std::fprintf(stderr, "attractor: nowhere to draw: standard output is not a pipe, a stream socket, a file or a terminal, and no window opens%s%s\n",
                     why != nullptr ? ": " : "", why != nullptr ? why : "");
        return 1;
    }
    use_display(*display);
    prepare_keyboard();
    install_break_handlers();
    run_animation();
    take_ending_key();
    restore_keyboard();
    return 0;
}
