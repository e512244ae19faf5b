// A break, SIGTERM or SIGHUP must not leave the user's terminal on the alternate screen or without echo:
// the handler puts the screen and the saved modes back, then lets the signal's default action end the
// process, so the shell sees the usual status.
#include <csignal>
#include <initializer_list>
#include "platform/linux/linux_platform.h"

namespace {

void on_break(int signal_number)
{
    restore_terminal_from_signal();
    restore_keyboard_from_signal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

void install_break_handlers()
{
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action = {};
        action.sa_handler = on_break;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}
