// The windows on a test's X server, by the tools a user would use: waiting for one by its name, its id,
// and the whole screen's picture; tests/support/x_clients.h waits for the window manager.
#pragma once
#include <string>
#include <vector>
#include "tests/support/process.h"
#include "tests/support/x_server.h"

// Waits until a window named `name` is mapped on the display; false if none is within `seconds`.
bool wait_for_window(const XServer& server, const std::string& name, double seconds);
// The id of the window named `name`, as xdotool gives it, or empty.
std::string window_id(const XServer& server, const std::string& name);

// The whole screen as 8-bit RGB triples, top row first, by ffmpeg's X11 capture (the pointer drawn in).
std::vector<unsigned char> screenshot(const XServer& server, const TempDir& dir);
