// The keyboard on Linux is standard input, and the window's key presses when the window is the display:
// standard input's unread bytes are counted (FIONREAD) and never read, so they stay for whatever runs next.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "platform/linux/display.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/window_display.h"
#include "platform/platform.h"

namespace {

termios saved_modes;
volatile bool modes_changed = false;

// Only tcgetpgrp, tcgetattr and tcsetattr, so that it also serves a signal handler.
bool take_single_keys()
{
    if (tcgetpgrp(0) != getpgrp() || tcgetattr(0, &saved_modes) != 0)
        return false;
    termios single_keys = saved_modes;
    single_keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    single_keys.c_cc[VMIN] = 1;
    single_keys.c_cc[VTIME] = 0;
    return tcsetattr(0, TCSANOW, &single_keys) == 0;
}

}  // namespace

void prepare_keyboard()
{
    if (isatty(0))
        modes_changed = take_single_keys();
}

// The shell may have changed the modes while the program was stopped: those are the ones to give back.
void resume_keyboard_from_signal()
{
    if (modes_changed)
        modes_changed = take_single_keys();
}

void restore_keyboard_from_signal()
{
    if (modes_changed)
        tcsetattr(0, TCSANOW, &saved_modes);
}

void restore_keyboard()
{
    restore_keyboard_from_signal();
    modes_changed = false;
}

bool key_waiting()
{
    if (display_gone)
        return true;
    if (chosen_display == Display::window && window_key_waiting())
        return true;
    int unread = 0;
    return ioctl(0, FIONREAD, &unread) == 0 && unread > 0;
}
