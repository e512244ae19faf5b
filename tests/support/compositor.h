// Private headless Wayland compositors for the window tests, as a user without a GPU has them: each
// with its own XDG_RUNTIME_DIR, run as an unprivileged user when this runs as root. sway (wlroots'
// headless backend and pixman renderer, no input devices), where grim takes screenshots, wtype types
// and swaymsg commands, and a sway nested in it, whose outputs come and go as monitors do; weston's
// headless backend, without a seat; kwin_wayland's virtual one.
#pragma once
#include <csignal>
#include <string>
#include <vector>
#include "tests/support/process.h"

// What every compositor here shares: its user, its runtime folder and its process.
struct CompositorSession {
    // `kind` names its files in the test's folder.
    CompositorSession(const TempDir& dir, const std::string& kind);
    virtual ~CompositorSession();
    CompositorSession(const CompositorSession&) = delete;
    CompositorSession& operator=(const CompositorSession&) = delete;
    // Ends the compositor with `signal_number` and reaps it (SIGKILL after a few seconds).
    void stop(int signal_number = SIGTERM);

    // The variables a client needs to reach it: XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and DISPLAY with Xwayland.
    std::string environment() const;
    // `command` run as the compositor's user, as a program of its session would be.
    std::string as_its_user(const std::string& command) const;
    // A path to `program` that the compositor's user may run: itself, or when this runs as root, a copy
    // in the test's folder, since a build under root's home is out of that user's reach.
    std::string runnable_by_its_user(const std::string& program) const;

    std::string name;  // the prefix of its files in the test's folder
    std::string runtime_dir, wayland_display, x_display, log;
    std::string user_switch;  // setpriv's command line when this runs as root, else empty
    std::string folder;       // the test's, open to the compositor's user
    int pid = 0;  // a child of this process, so that it can be reaped

protected:
    // Starts `command` as the compositor's user in an environment of PATH, XDG_RUNTIME_DIR and `variables`.
    int start_as_its_user(const std::vector<std::string>& variables, const std::vector<std::string>& command, const std::string& output) const;
    // Waits until the socket `socket` is in the runtime folder while the compositor runs; false if it is not within the start's deadline.
    bool wait_for_socket(const std::string& socket) const;
};

// One of sway's headless outputs: its mode in device pixels and its integer scale.
struct OutputSetting {
    int width, height, scale;
};

struct Compositor : CompositorSession {
    // One output of width x height device pixels at `scale`; with `xwayland`, Xwayland serves X clients
    // on `x_display`. wayland_display stays empty when sway does not come up (its log is in `log`).
    Compositor(int width, int height, const TempDir& dir, bool xwayland, int scale = 1);
    // The outputs HEADLESS-1, HEADLESS-2, ... as set, side by side, without Xwayland.
    Compositor(const std::vector<OutputSetting>& outputs, const TempDir& dir);

    // swaymsg with `arguments`; its exit status.
    int command(const std::string& arguments) const;
    // swaymsg -t `what` (get_tree, get_outputs): sway's answer, JSON.
    std::string ask(const std::string& what) const;
    // Waits until a window named `name` is on the output; false if none is within `seconds`.
    bool wait_for_window(const std::string& name, double seconds) const;
    // A key pressed and released on a new virtual keyboard, as wtype makes one for each run.
    void press_key(const std::string& key) const;
    // The output as 8-bit RGB triples, top row first, by grim, in device pixels.
    std::vector<unsigned char> screenshot() const;
    // The output named `output` (grim -o), width x height device pixels; empty when it is not that size.
    std::vector<unsigned char> screenshot(const std::string& output, int width, int height) const;

    int width, height;  // the first output's
    std::string ipc_socket;

protected:
    // sway on the wlroots backend that `backend` (its WLR_ variables) sets, its outputs named `prefix`
    // and their number set as `outputs`.
    Compositor(const TempDir& dir, const std::vector<OutputSetting>& outputs, bool xwayland, const std::string& prefix,
               const std::vector<std::string>& backend);
};

// The headless sway a nested one runs in, started before it.
struct HostCompositor {
    explicit HostCompositor(const TempDir& dir);
    Compositor host;
};

// What a compositor's protocol trace tells of the layer surfaces its clients made.
struct LayerSurfaces {
    int alive;   // made and not yet destroyed together with their wl_surface
    int closed;  // closed by the compositor, as it does when their output goes
};

// sway on its Wayland backend inside a headless sway: each of its outputs WL-1, WL-2, ... is a floating
// window of the host, so that an output really goes when its window is closed, as an unplugged monitor
// does, and create_output adds one. Its log is the protocol trace of every request its clients make and
// every event it sends them. wayland_display stays empty when sway cannot nest here (its log and the
// host's say why).
struct NestedCompositor : HostCompositor, Compositor {
    NestedCompositor(const std::vector<OutputSetting>& outputs, const TempDir& dir);
    // Closes the host's window that shows `output`; false when the host has none.
    bool unplug(const std::string& output) const;
    // Whether sway lists `output` among its outputs.
    bool has_output(const std::string& output) const;
    // From the trace so far. Object numbers are each client's own: this holds while one client alone
    // makes surfaces.
    LayerSurfaces layer_surfaces() const;
};

// weston's headless backend, which gives clients no seat, or kwin_wayland's virtual one (with a session
// bus of its own, for its screenshots), with one output of width x height logical pixels at `scale`.
// wayland_display stays empty when it does not come up; `failure` says why.
enum class OtherKind { weston, kwin };

struct OtherCompositor : CompositorSession {
    OtherCompositor(OtherKind kind, int width, int height, double scale, const TempDir& dir);
    ~OtherCompositor();
    // kwin's output as 8-bit RGB triples in device pixels, by its screenshot interface on the session
    // bus, taken by `shooter` (tests/support/kwin_screenshot.cpp); empty when it is of another size, or
    // none came whole within the start's deadline.
    std::vector<unsigned char> screenshot(const std::string& shooter, int device_width, int device_height) const;

    std::string failure, bus_address;
    int bus_pid = 0;
};

// sway, grim, wtype and swaymsg are installed, and (as root) the user sway runs as can be switched to.
bool have_compositor();
