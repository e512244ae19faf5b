// The tests' own X clients, by Xlib: a probe that waits for a window manager to manage windows, a watch
// on the messages clients send to the root window, and what a window tells the desktop about its
// program (its process, host and icon), read back and checked.
#pragma once
#include <string>
#include <vector>
#include "tests/support/x_server.h"

struct _XDisplay;  // Xlib's Display, whose header the tests need not take in

// Waits until a window manager manages a probe window of the test's (gives it WM_STATE or a frame), and
// takes the probe away again; false if none does within the deadline. A window manager announces
// itself (_NET_SUPPORTING_WM_CHECK) before it manages anything, and may drop a map request that comes
// in between, so the probe is mapped again while it is not managed.
bool wait_for_window_manager(const XServer& server);

// What happens on the root window from the object's start on: the client messages sent to it (as EWMH
// requests to the window manager are; those sent with SubstructureNotifyMask) and its properties' changes.
class RootWatch {
public:
    explicit RootWatch(const XServer& server);
    ~RootWatch();
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;
    // Waits until a message of `type` (an atom's name) has come; false if none has within `seconds`.
    bool wait_for_message(const std::string& type, double seconds);
    // Waits until the root's property `name` has been set; false if it has not within `seconds`.
    bool wait_for_property(const std::string& name, double seconds);

private:
    // Waits until an event that `wanted` holds for has come.
    template <typename Wanted>
    bool wait_for(const Wanted& wanted, double seconds);

    _XDisplay* connection = nullptr;
};

// What is wrong, one line each, with what window `id` says of its program: _NET_WM_PID is `pid`,
// WM_CLIENT_MACHINE this host's name, and _NET_WM_ICON holds one image each of `icon_sides` (in that
// order), the first one's pixels those of the grey PNG `smallest_png` (read by ImageMagick's convert).
// Empty when nothing is.
std::string window_identity_faults(const XServer& server, const std::string& id, int pid, const std::vector<int>& icon_sides,
                                   const std::string& smallest_png);
