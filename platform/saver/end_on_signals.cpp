// Ending inside the handler needs no wake-up of a sleep or a blocked Xlib call, and leaves nothing
// behind: the X server frees the connection's windows and GCs when it closes.
#include "platform/saver/end_on_signals.h"
#include <signal.h>
#include <unistd.h>
#include <initializer_list>

namespace {

void on_end(int)
{
    _exit(0);
}

}  // namespace

void end_on_signals()
{
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited = {};
        // A signal the module was started with ignored (nohup) stays ignored.
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = on_end;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}
