// The trace costs the saver a formatted line for each request and event, which would count in its CPU,
// hence a run of its own. Steady, the saver's only wl_callback events are frame callbacks' done.
#include "bench/saver_on_sway.h"
#include <signal.h>
#include <algorithm>
#include <fstream>
#include "tests/support/background.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/process.h"

namespace {

constexpr double WARM_UP_SECONDS = 3;
// Every row of the picture is reached, and its pages resident, within about 20 s.
constexpr double SETTLE_SECONDS = 20;
constexpr double END_SECONDS = 5;

long frame_callbacks_done(const std::string& trace)
{
    std::ifstream in(trace);
    long count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("wl_callback") != std::string::npos && line.find(".done(") != std::string::npos)
            ++count;
    return count;
}

}  // namespace

SaverCost saver_on_sway(const std::string& saver, const std::vector<OutputSetting>& outputs, double seconds)
{
    TempDir dir;
    Compositor compositor(outputs, dir);
    if (compositor.wayland_display.empty())
        return {};
    const std::string in_session = "env -u DISPLAY " + compositor.environment() + " ";
    const std::string overlay = compositor.runnable_by_its_user(saver) + " -overlay";
    SaverCost cost = {};
    {
        Background run(compositor.as_its_user(in_session + overlay) + " < /dev/null > /dev/null 2>&1", dir);
        sleep_seconds(WARM_UP_SECONDS);
        const CpuShares shares = cpu_shares(run.pid(), compositor.pid, seconds);
        sleep_seconds(std::max(0.0, SETTLE_SECONDS - WARM_UP_SECONDS - seconds));
        cost = {!run.wait_for_exit(0), shares.program, shares.server, 0, resident_kilobytes(run.pid())};
        kill(run.pid(), SIGTERM);
        run.wait_for_exit(END_SECONDS);
    }
    const std::string trace = dir.path + "/trace";
    Background traced(compositor.as_its_user(in_session + "WAYLAND_DEBUG=client " + overlay) + " < /dev/null > /dev/null 2> " + trace, dir);
    sleep_seconds(WARM_UP_SECONDS);
    const long frames_before = frame_callbacks_done(trace);
    const double start = monotonic_seconds();
    sleep_seconds(seconds);
    const long frames = frame_callbacks_done(trace) - frames_before;
    cost.frames_per_second = static_cast<double>(frames) / static_cast<double>(outputs.size()) / (monotonic_seconds() - start);
    cost.ran = cost.ran && !traced.wait_for_exit(0);
    kill(traced.pid(), SIGTERM);
    traced.wait_for_exit(END_SECONDS);
    return cost;
}
