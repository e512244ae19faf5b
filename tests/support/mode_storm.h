// A storm of mode changes on one monitor of Xorg's dummy driver (tests/support/dummy_monitors.h), for the
// tests that hold a display's pace under one: a thread switching the monitor between two modes, each
// switch what xrandr sends, so that the server tells its clients of new monitors and a new screen size.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include "tests/support/dummy_monitors.h"

// From its making until it goes, a thread switches output DUMMY<output> at (x, y) back and forth between
// modes `a` and `b` (two that set_dummy_monitors gave it), SWITCHES_PER_SECOND times a second or as fast
// as the server takes them, the screen resized with each. Made, it has put the output in b and then in
// a once with set_dummy_mode, xrandr's output appended to `log`, to read the screen's size in each; the
// server's width and height are then the part of the screen both sizes share, which a screenshot can
// take at any moment of the storm, and stay so. Going, it stops the thread and waits for it, however the
// test ends.
class ModeStorm {
public:
    // Well above any frame rate, so that a display hurried by the storm's news shows it plainly, and
    // paced, so that the storm stays about as strong on a loaded machine.
    static constexpr double SWITCHES_PER_SECOND = 150;

    struct Size {
        int width, height;
    };

    ModeStorm(XServer& server, int output, const DummyMode& a, const DummyMode& b, int x, int y, const std::string& log);
    ~ModeStorm();
    ModeStorm(const ModeStorm&) = delete;
    ModeStorm& operator=(const ModeStorm&) = delete;

    // What went wrong, or empty: a switch that failed ends the storm there.
    std::string fault() const;
    // How many switches the thread has made.
    int switches() const { return made; }

    Size in_a = {}, in_b = {};  // the screen's size in each mode

private:
    void run(const std::string& display, int output, const DummyMode& a, const DummyMode& b, int x, int y);
    bool failure_free() const;
    void fail(const std::string& why);

    mutable std::mutex guard;
    std::string failure;
    std::atomic<bool> stopping = false;
    std::atomic<int> made = 0;
    std::thread storm;
};
