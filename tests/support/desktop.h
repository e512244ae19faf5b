// A private X server (Xvfb, or Xorg with the dummy driver) for the window tests, on a display number it
// picks itself so that tests running side by side never share one, and the built program run in the
// background against it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "tests/support/process.h"

struct XServer {
    // Starts Xvfb with one screen of width x height at `depth` bits per pixel; display stays empty when
    // it does not come up. With `authorized_only`, it accepts only clients that show a cookie of its own
    // (none of them does).
    XServer(int width, int height, const TempDir& dir, bool authorized_only = false, int depth = 24);
    // Starts Xorg with the dummy video driver and no input devices, its screen width x height at most
    // (the monitors are then set with xrandr), from a configuration of its own in `dir`. Xorg takes a
    // configuration file from anywhere only when run by root.
    struct DummyXorg {};
    XServer(DummyXorg, int width, int height, const TempDir& dir);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Ends the server and reaps it: SIGTERM, and SIGKILL if it has not ended within a few seconds.
    void stop();

    int width, height;
    std::string display;  // ":N"
    int pid = 0;  // a child of this process, so that it can be reaped
    std::string log;  // what the server wrote

private:
    // Starts `arguments`, which take descriptor 3 for -displayfd, and waits for the display's number.
    void start(const std::vector<std::string>& arguments, const std::string& name);
};

// A bash command started in the background with its output redirected by the caller; it is killed
// when the object goes if it is still running.
struct Background {
    Background(const std::string& command, const TempDir& dir);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // The command's process (after exec, the program's own).
    int pid() const;
    // Its exit status, once it has ended within `seconds`; nothing if it still runs then.
    std::optional<int> wait_for_exit(double seconds) const;

    std::string status_file, pid_file;
};

// Presses a key with `press` again and again until `program` ends, for at most `seconds`: the first
// press may come before the program has the keyboard. Its exit status, or nothing if it still runs.
std::optional<int> end_with_keys(const Background& program, const std::function<void()>& press, double seconds);

// Waits until a window named `name` is mapped on the display; false if none is within `seconds`.
bool wait_for_window(const XServer& server, const std::string& name, double seconds);
// The id of the window named `name`, as xdotool gives it, or empty.
std::string window_id(const XServer& server, const std::string& name);

// The whole screen as 8-bit RGB triples, top row first, by ffmpeg's X11 capture (the pointer drawn in).
std::vector<unsigned char> screenshot(const XServer& server, const TempDir& dir);

// Starts a child of this process running `arguments`, standard input from /dev/null, standard output and
// error to `log`, and descriptor 3 to the file `descriptor_3` when one is named; its process id.
int start_child(const std::vector<std::string>& arguments, const std::string& log, const std::string& descriptor_3 = "");
// Ends a child of this process with `signal_number` and reaps it; SIGKILL if it has not ended within
// a few seconds.
void stop_child(int pid, int signal_number);

// Without the line ends and spaces a command's output finishes with.
std::string trimmed(std::string text);

// Seconds on the monotonic clock, and the CPU seconds a process has used so far.
double monotonic_seconds();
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
void sleep_seconds(double seconds);
