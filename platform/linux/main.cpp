// The Linux program: picks a display, prepares the keyboard, and hands over to the animation's loop.
#include <csignal>
#include <cstdio>
#include "animation/animation.h"
#include "platform/linux/break_handlers.h"
#include "platform/linux/display.h"
#include "platform/linux/keyboard.h"

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    chosen_display = choose_display();
    if (chosen_display == Display::none) {
        std::fputs("attractor: nowhere to draw: standard output is not a pipe, a file or a terminal, and no window opens\n", stderr);
        return 1;
    }
    prepare_keyboard();
    install_break_handlers();
    run_animation();
    restore_keyboard();
    return 0;
}
