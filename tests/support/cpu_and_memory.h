// What a running program costs, read from /proc: the CPU it and its display server use, its resident
// memory, its threads and how often it wakes.
#pragma once
#include <optional>
#include "tests/support/background.h"

// The CPU seconds a process has used so far.
double cpu_seconds(int pid);
// CPU seconds per second of wall time of a program and of its display server, measured over `seconds`.
struct CpuShares {
    double program, server, wall;
};
CpuShares cpu_shares(int program, int server, double seconds);
// A process's resident size in kilobytes, or -1.
long resident_kilobytes(int pid);
// How many threads a process has, or -1.
int thread_count(int pid);
// How many times a process's main thread has slept and been woken since it started (its voluntary
// context switches: a wait for a timeout, a descriptor or a reply), or -1.
long wake_ups(int pid);
// The largest resident size a running program reaches: polled until it has animated for 20 s and not
// grown for 5 s since (or until the tests' deadline has passed after those 20 s), for a program whose buffers become resident as
// the figure first reaches their rows. Empty if the program ended meanwhile.
struct SettledResident {
    long most_kilobytes;
    double settled_seconds;
};
std::optional<SettledResident> settled_resident(Background& program);
