// Monitors with real refresh rates for the tests on Xorg's dummy video driver: the modes they are given,
// whether that server can run here, its outputs put in those modes with xrandr, and a storm of mode
// changes on one of them.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/desktop.h"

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

// A storm of mode changes: from its making until it goes, a thread switches output DUMMY<output> at (x, y)
// back and forth between modes `a` and `b` (two that set_dummy_monitors gave it) as fast as xrandr goes,
// the screen resized with each switch, xrandr's output appended to `log`. Made, it has put the output in
// b and then in a once, to read the screen's size in each; the server's width and height are then the
// part of the screen both sizes share, which a screenshot can take at any moment of the storm, and stay
// so. Going, it stops the thread and waits for it, however the test ends.
class ModeStorm {
public:
    struct Size {
        int width, height;
    };

    ModeStorm(XServer& server, int output, const DummyMode& a, const DummyMode& b, int x, int y, const std::string& log);
    ~ModeStorm();
    ModeStorm(const ModeStorm&) = delete;
    ModeStorm& operator=(const ModeStorm&) = delete;

    // What went wrong, with the log, or empty: an xrandr that failed ends the storm there.
    std::string fault() const;
    // How many switches the thread has made.
    int switches() const { return made; }

    Size in_a = {}, in_b = {};  // the screen's size in each mode

private:
    void fail(const std::string& why);

    mutable std::mutex guard;
    std::string failure;
    std::atomic<bool> stopping = false;
    std::atomic<int> made = 0;
    std::thread storm;
};
