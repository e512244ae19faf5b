// attractor-saver -overlay on private headless sway (pixman, no GPU), measured as its users feel it: the
// CPU it and the compositor use per second, the frames a second each output shows and the resident size
// once the figure has reached every row. Shared by the benchmarks and build/wayland_saver_figures.
#pragma once
#include <string>
#include <vector>
#include "tests/support/compositor.h"

struct SaverCost {
    bool ran;  // false when sway did not start or the saver ended early
    double program, compositor;  // CPU seconds per second of wall time
    double frames_per_second;     // on each output, on average
    long resident_kilobytes;
};

// The CPU and memory from one run; the frames from a second run on the same compositor, counted as the
// frame callbacks sway sends the saver, in its client-side protocol trace (WAYLAND_DEBUG=client): one for
// each commit that reached the screen, on each output. The trace only adds work, so the run measured
// shows at least as many frames.
SaverCost saver_on_sway(const std::string& saver, const std::vector<OutputSetting>& outputs, double seconds);
