// A private X server (Xvfb, or Xorg with the dummy driver) for the window tests, on a display number that
// is the test's alone from the server's start to the object's end, even once the server has stopped, so
// that a program still looking for its display never meets another test's server there; and the built
// program run in the background against it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "tests/support/deadline.h"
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
    // Ends the server and reaps it: SIGTERM, and SIGKILL if it has not ended within a few seconds. Its
    // display number stays this object's.
    void stop();

    int width, height;
    std::string display;  // ":N"
    int pid = 0;  // a child of this process, so that it can be reaped
    std::string log;  // what the server wrote

private:
    // Starts `program` on a display number it has locked, with `arguments` after the number; descriptor
    // 3 is -displayfd's, whose line says that the server accepts clients.
    void start(const std::string& program, const std::vector<std::string>& arguments, const std::string& name);

    int number = -1;  // the display number locked, or -1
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
// Waits until a window manager says it runs on the display (_NET_SUPPORTING_WM_CHECK on the root
// window); false if none does within the deadline.
bool wait_for_window_manager(const XServer& server);

// Whether process `pid` holds a connection to the Unix socket `path` (a file, or "@name" in the abstract
// namespace), as ss sees it; for tests that must not take a server away before its client has reached it.
bool connected_to(int pid, const std::string& path);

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
