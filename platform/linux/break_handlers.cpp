// A break, SIGTERM or SIGHUP must not leave the user's terminal on the alternate screen or without echo:
// the handler puts the screen and the saved modes back, then lets the signal's default action end the
// process, so the shell sees the usual status. A stop from the keyboard gives the terminal back to the
// shell for as long as the program is stopped.
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include "platform/linux/break_handlers.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/terminal_display.h"

namespace {

void on_break(int signal_number)
{
    restore_terminal_from_signal();
    restore_keyboard_from_signal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void handle(int signal_number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// A signal the program was started with ignored (nohup, a background job of a shell without job control)
// stays ignored.
void handle_unless_ignored(int signal_number, void (*handler)(int))
{
    struct sigaction inherited = {};
    if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        return;
    handle(signal_number, handler);
}

// The default action stops the process inside this handler; it carries on here when continued.
void on_suspend(int signal_number)
{
    const int saved_errno = errno;
    restore_terminal_from_signal();
    restore_keyboard_from_signal();
    std::signal(signal_number, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, signal_number);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    std::raise(signal_number);
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    handle(signal_number, on_suspend);
    resume_keyboard_from_signal();
    resume_terminal_from_signal();
    errno = saved_errno;
}

}  // namespace

void install_break_handlers()
{
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
        handle_unless_ignored(signal_number, on_break);
    handle_unless_ignored(SIGTSTP, on_suspend);
}
