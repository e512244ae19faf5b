// Refresh periods from video mode timings as RandR reports them, against the rates the modes are known by.
#include <gtest/gtest.h>
#include "platform/x11/mode_period.h"

namespace {

struct Mode {
    const char* name;
    uint64_t dot_clock;
    unsigned h_total, v_total;
    bool interlaced, double_scanned;
    // Nanoseconds with the fraction dropped, so the test can ask for exact equality; 0 where the
    // timings give no period.
    int64_t period;
};

TEST(ModePeriod, IsTheTimeOfOneRefresh)
{
    // One refresh is h_total * v_total dots over the dot clock: 2200 * 1125 / 148'500'000 s is
    // 16'666'666 ns. Interlacing halves that, double scanning doubles it, and the doubling has to
    // come before the division: 2 * 8'325'719 would end in 438, not 439.
    const Mode modes[] = {
        {"1920x1080 60 Hz (CEA)", 148'500'000, 2200, 1125, false, false, 16'666'666},
        {"1920x1080 59.94 Hz", 148'351'648, 2200, 1125, false, false, 16'683'333},
        {"3840x2160 60 Hz", 594'000'000, 4400, 2250, false, false, 16'666'666},
        {"2560x1440 144 Hz", 586'586'000, 2720, 1525, false, false, 7'071'426},
        {"640x480 59.94 Hz (VGA)", 25'175'000, 800, 525, false, false, 16'683'217},
        {"1920x1080i 60 fields", 74'250'000, 2200, 1125, true, false, 16'666'666},
        {"320x240 double-scanned 60 Hz", 12'587'500, 400, 262, false, true, 16'651'439},
        {"Xvfb: no timings", 0, 0, 0, false, false, 0},
        {"no dot clock", 0, 2200, 1125, false, false, 0},
        {"no line length", 148'500'000, 0, 1125, false, false, 0},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        EXPECT_EQ(mode_period(mode.dot_clock, mode.h_total, mode.v_total, mode.interlaced, mode.double_scanned), mode.period);
    }
}

}  // namespace
