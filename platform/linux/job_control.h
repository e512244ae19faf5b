// Job control as full-screen programs keep it: the terminal is touched only while this process's group
// is its foreground, a background run stops itself as a background write would, and a stop (Ctrl-Z)
// never falls between the foreground check and the write it guards.
#pragma once
#include <csignal>

// Whether the terminal on `fd` is this job's to use: this process's group is its foreground, or it is not
// the controlling terminal at all (a console the output was sent to), where job control does not apply.
// Async-signal-safe.
bool terminal_is_ours(int fd);

// In the background of the terminal on `fd`, stops the job with SIGTTOU, as the terminal does for a
// background write; true once the job is in the foreground (at once, or after `fg`), false when it is
// still in the background (continued with `bg`, or an orphaned group that cannot be stopped).
bool wait_for_foreground(int fd);

// Holds back a stop from the keyboard (SIGTSTP) until allow_stops, around a foreground check and the
// terminal writes or mode changes that depend on it.
void hold_stops();
void allow_stops();

// How many times the process has been continued after a stop (SIGCONT). Whoever holds the terminal
// compares it with the count it last saw: the shell may have changed the modes and the screen meanwhile,
// also after a stop the program could not see (SIGSTOP).
sig_atomic_t continues();
void count_continues();
