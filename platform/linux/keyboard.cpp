// The keyboard on Linux is standard input, and the window's key presses when the window is the display:
// standard input's unread bytes are counted (FIONREAD) and never read, so they stay for whatever runs next.
// A terminal's bytes count only while the job is in its foreground: in the background they are the shell's.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "platform/linux/job_control.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/shell_keys.h"
#include "platform/platform.h"
#include "platform/shared/frame_display.h"

namespace {

bool is_terminal = false;
termios saved_modes;
termios single_keys;               // the modes the run sets
volatile sig_atomic_t held = 0;    // single_keys are set, and saved_modes are to be given back
sig_atomic_t seen_continues = 0;
bool key_on_terminal = false;      // the run ended on a key waiting on the terminal

bool same_modes(const termios& a, const termios& b)
{
    for (int i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag;
}

// The modes found are the ones to give back, unless they are still the run's own: after a stop the
// shell may have set others (its own, or whatever the user chose meanwhile).
void take_single_keys()
{
    termios found;
    if (tcgetattr(0, &found) != 0)
        return;
    if (!same_modes(found, single_keys)) {
        saved_modes = found;
        single_keys = found;
        single_keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        single_keys.c_cc[VMIN] = 1;
        single_keys.c_cc[VTIME] = 0;
    }
    held = tcsetattr(0, TCSANOW, &single_keys) == 0;
}

// Called before each key test: after a continue, or once back in the foreground, single keys again.
void keep_single_keys()
{
    if (!is_terminal)
        return;
    hold_stops();
    if (seen_continues != continues()) {
        seen_continues = continues();
        held = 0;
    }
    if (held == 0 && terminal_is_ours(0))
        take_single_keys();
    allow_stops();
}

}  // namespace

void prepare_keyboard()
{
    is_terminal = isatty(0) != 0;
    seen_continues = continues();
    keep_single_keys();
}

void take_ending_key()
{
    hold_stops();
    if (key_on_terminal && held != 0 && terminal_is_ours(0))
        take_shell_key(0, saved_modes.c_cc[VEOF]);
    key_on_terminal = false;
    allow_stops();
}

void restore_keyboard_from_signal()
{
    if (held != 0 && terminal_is_ours(0)) {
        tcsetattr(0, TCSANOW, &saved_modes);
        held = 0;
    }
}

void restore_keyboard()
{
    hold_stops();
    restore_keyboard_from_signal();
    held = 0;
    is_terminal = false;
    allow_stops();
}

bool key_waiting()
{
    if (display_in_use()->ended())
        return true;
    keep_single_keys();
    if (is_terminal && !terminal_is_ours(0))
        return false;
    int unread = 0;
    const bool waiting = ioctl(0, FIONREAD, &unread) == 0 && unread > 0;
    key_on_terminal = waiting && is_terminal;
    return waiting;
}
