// The foreground test, the stop a background run gives itself, and the count of continues.
#include "platform/linux/job_control.h"
#include <unistd.h>

namespace {

volatile sig_atomic_t continue_count = 0;

void on_continue(int)
{
    continue_count = continue_count + 1;
}

void block_stops(int how)
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTSTP);
    sigprocmask(how, &stops, nullptr);
}

}  // namespace

// tcgetpgrp fails on a terminal that is not the process's controlling terminal.
bool terminal_is_ours(int fd)
{
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

// The whole group stops, as it would for the terminal's own SIGTTOU; the kernel drops the signal for
// an orphaned group, which then stays in the background.
bool wait_for_foreground(int fd)
{
    if (terminal_is_ours(fd))
        return true;
    kill(0, SIGTTOU);
    return terminal_is_ours(fd);
}

void hold_stops()
{
    block_stops(SIG_BLOCK);
}

void allow_stops()
{
    block_stops(SIG_UNBLOCK);
}

sig_atomic_t continues()
{
    return continue_count;
}

void count_continues()
{
    struct sigaction action = {};
    action.sa_handler = on_continue;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(SIGCONT, &action, nullptr);
}
