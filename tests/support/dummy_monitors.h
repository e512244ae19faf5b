// Monitors with real refresh rates for the tests on Xorg's dummy video driver: the modes they are given,
// whether that server can run here, and its outputs put in those modes with xrandr.
#pragma once
#include <string>
#include <vector>
#include "tests/support/x_server.h"

// A mode for xrandr --newmode: its name, the pixel clock in MHz and the timings, and the refresh rate
// those make.
struct DummyMode {
    const char* name;
    const char* timings;
    double hz;
};
constexpr DummyMode MODE_85_HZ = {"attractor-1280x1024-85", "157.50 1280 1344 1504 1728 1024 1025 1028 1072 +hsync +vsync", 85.02};
constexpr DummyMode MODE_60_HZ = {"attractor-1920x1080-60", "173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync", 59.96};
constexpr DummyMode MODE_75_HZ = {"attractor-1024x768-75", "78.75 1024 1040 1136 1312 768 769 772 800 +hsync +vsync", 75.03};
constexpr DummyMode MODE_30_HZ = {"attractor-1600x900-30", "59.18 1600 1696 1856 2112 900 903 908 934 -hsync +vsync", 30.0};

// One output's place on the screen and its modes: it is put in the first, and may be switched to any
// of the others later with set_dummy_mode.
struct DummyMonitor {
    int x, y;
    std::vector<DummyMode> modes;
};

// Why Xorg with the dummy driver cannot run here (a tool it needs missing, not root, no driver), or empty.
std::string dummy_xorg_unavailable();

// On a started dummy Xorg: defines every monitor's modes, puts output DUMMY<i> in monitors[i]'s first
// mode at its place, the first output the primary one, and has the server probe its outputs (until one
// has, it tells a client that asks for the current state, as Wine does, of one monitor only); then sets
// the server's width and height to the screen's, which xrandr has sized to the monitors. xrandr's output
// is appended to `log`. What went wrong, with the log, or empty.
std::string set_dummy_monitors(XServer& server, const std::vector<DummyMonitor>& monitors, const std::string& log);

// Switches output DUMMY<output> to `mode` at (x, y), one of the modes set_dummy_monitors gave it, and sets
// the server's width and height to the screen's new size. What went wrong, with the log, or empty.
std::string set_dummy_mode(XServer& server, int output, const DummyMode& mode, int x, int y, const std::string& log);
