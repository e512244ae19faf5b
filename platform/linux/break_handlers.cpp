// No signal may leave the user's terminal on the alternate screen or without echo: for each one whose
// default action ends the process, the handler puts the screen and the saved modes back (when the
// terminal is this job's to touch), then lets the default action end the process, so the shell sees the
// usual status. Each handler blocks every other signal, so one never interrupts another halfway.
#include <csignal>
#include <cerrno>
#include <initializer_list>
#include "platform/linux/break_handlers.h"
#include "platform/linux/job_control.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/terminal_display.h"

namespace {

// Besides the real-time signals; SIGPIPE is ignored for the run, so that a reader going away is seen as EPIPE.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS,
};

void restore_from_signal()
{
    restore_terminal_from_signal();
    restore_keyboard_from_signal();
}

// The raised signal waits until the handler returns, then its default action ends the process; a fault
// (SIGSEGV, SIGBUS) raised by an instruction ends it the same way.
void on_ending_signal(int signal_number)
{
    restore_from_signal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void handle(int signal_number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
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

// The default action stops the process inside this handler; it carries on here when continued, and the
// display and keyboard take the terminal back once the job is in the foreground (SIGCONT counts it).
void on_suspend(int signal_number)
{
    const int saved_errno = errno;
    restore_from_signal();
    std::signal(signal_number, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, signal_number);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    std::raise(signal_number);
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    handle(signal_number, on_suspend);
    errno = saved_errno;
}

}  // namespace

void install_break_handlers()
{
    for (int signal_number : ENDING_SIGNALS)
        handle_unless_ignored(signal_number, on_ending_signal);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        handle_unless_ignored(signal_number, on_ending_signal);
    count_continues();
    handle_unless_ignored(SIGTSTP, on_suspend);
}
