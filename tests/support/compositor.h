// A private headless Wayland compositor (sway) for the window tests, as a user without a GPU has one:
// wlroots' headless backend and pixman renderer, no input devices, its own XDG_RUNTIME_DIR, run as an
// unprivileged user when this runs as root. grim takes its screenshots, wtype types, swaymsg commands it.
#pragma once
#include <csignal>
#include <string>
#include <vector>
#include "tests/support/process.h"

struct Compositor {
    // One output of width x height; with `xwayland`, Xwayland serves X clients on `x_display`.
    // wayland_display stays empty when sway does not come up (its log is in `log`).
    Compositor(int width, int height, const TempDir& dir, bool xwayland);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    // Ends sway with `signal_number` and reaps it (SIGKILL after a few seconds).
    void stop(int signal_number = SIGTERM);

    // The variables a client needs to reach it: XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and DISPLAY with Xwayland.
    std::string environment() const;
    // `command` run as sway's user, as a program of its session would be.
    std::string as_its_user(const std::string& command) const;
    // A path to `program` that sway's user may run: itself, or when this runs as root, a copy in the
    // test's folder, since a build under root's home is out of that user's reach.
    std::string runnable_by_its_user(const std::string& program) const;
    // swaymsg with `arguments`; its exit status.
    int command(const std::string& arguments) const;
    // Waits until a window named `name` is on the output; false if none is within `seconds`.
    bool wait_for_window(const std::string& name, double seconds) const;
    // A key pressed and released on a new virtual keyboard, as wtype makes one for each run.
    void press_key(const std::string& key) const;
    // The output as 8-bit RGB triples, top row first, by grim.
    std::vector<unsigned char> screenshot() const;

    int width, height;
    std::string runtime_dir, wayland_display, x_display, ipc_socket, log;
    std::string user_switch;  // setpriv's command line when this runs as root, else empty
    std::string folder;       // the test's, open to sway's user
    int pid = 0;  // a child of this process, so that it can be reaped
};

// sway, grim, wtype and swaymsg are installed, and (as root) the user sway runs as can be switched to.
bool have_compositor();
