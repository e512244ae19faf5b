// attractor-saver on Wayland's layer shell where users feel it, on private headless sway (pixman, no
// GPU): the CPU time the saver and the compositor use per second of animation with one 1920 x 1080 output
// and with two (1920 x 1080, and 3840 x 2160 at scale 2), the frames a second each output shows, the
// saver's resident memory (bench/saver_on_sway.h), the wallpaper's
// CPU under an opaque full-screen window, and the time from the saver's start to the first frame on
// every output (screenshots taken by grim until each output shows a white pixel).
// Usage: wayland_saver_figures [SECONDS]; prints tables; not part of `make test`.
#include <signal.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "bench/saver_on_sway.h"
#include "tests/support/background.h"
#include "tests/support/compositor.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/process.h"

namespace {

const std::string SAVER = SAVER_BIN;
const std::string ATTRACTOR = ATTRACTOR_BIN;
constexpr double WARM_UP_SECONDS = 2;
constexpr double FIRST_FRAME_DEADLINE = 10;
constexpr int STARTS = 8;

struct Output {
    std::string name;
    int width, height;  // device pixels
};

std::string in_session(const Compositor& compositor, const std::string& program, const std::string& arguments)
{
    return compositor.as_its_user("env -u DISPLAY " + compositor.environment() + " " + compositor.runnable_by_its_user(program) + " " +
                                  arguments + " < /dev/null > /dev/null 2>&1");
}

std::vector<Output> outputs_of(const std::vector<OutputSetting>& settings)
{
    std::vector<Output> outputs;
    for (size_t at = 0; at < settings.size(); ++at)
        outputs.push_back({"HEADLESS-" + std::to_string(at + 1), settings[at].width, settings[at].height});
    return outputs;
}

void cpu_per_second(const char* what, const std::vector<OutputSetting>& settings, double seconds)
{
    const SaverCost cost = saver_on_sway(SAVER, settings, seconds);
    if (!cost.ran) {
        std::printf("| %s | sway did not start, or the saver ended | | | | |\n", what);
        return;
    }
    std::printf("| %s | %.3f | %.3f | %.3f | %.1f | %ld KB |\n", what, cost.program, cost.compositor, cost.program + cost.compositor,
                cost.frames_per_second, cost.resident_kilobytes);
}

void covered_wallpaper(double seconds)
{
    TempDir dir;
    Compositor compositor({{1920, 1080, 1}}, dir);
    if (compositor.wayland_display.empty())
        return;
    Background saver(in_session(compositor, SAVER, "-root"), dir);
    sleep_seconds(WARM_UP_SECONDS);
    const CpuShares shown = cpu_shares(saver.pid(), compositor.pid, seconds);
    Background cover(in_session(compositor, ATTRACTOR, ""), dir);
    compositor.wait_for_window("attractor", 10);
    sleep_seconds(WARM_UP_SECONDS);
    const CpuShares covered = cpu_shares(saver.pid(), compositor.pid, seconds);
    std::printf("| shown | %.4f |\n| under a full-screen window | %.4f |\n", shown.program, covered.program);
    kill(saver.pid(), SIGTERM);
    saver.wait_for_exit(5);
}

bool shows_white(const Compositor& compositor, const Output& output)
{
    const std::vector<unsigned char> shot = compositor.screenshot(output.name, output.width, output.height);
    return std::find(shot.begin(), shot.end(), 0xFF) != shot.end();
}

// Seconds from the start to the first frame on each output; -1 where none came.
std::vector<double> to_first_frames(const std::vector<OutputSetting>& settings)
{
    TempDir dir;
    Compositor compositor(settings, dir);
    const std::vector<Output> outputs = outputs_of(settings);
    std::vector<double> times(outputs.size(), -1);
    if (compositor.wayland_display.empty())
        return times;
    const double started = monotonic_seconds();
    Background saver(in_session(compositor, SAVER, "-overlay"), dir);
    for (size_t at = 0; at < outputs.size(); ++at) {
        while (!shows_white(compositor, outputs[at]) && monotonic_seconds() < started + FIRST_FRAME_DEADLINE) {
        }
        if (monotonic_seconds() < started + FIRST_FRAME_DEADLINE)
            times[at] = monotonic_seconds() - started;
    }
    kill(saver.pid(), SIGTERM);
    saver.wait_for_exit(5);
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const std::vector<OutputSetting> one = {{1920, 1080, 1}};
    const std::vector<OutputSetting> two = {{1920, 1080, 1}, {3840, 2160, 2}};
    std::printf("| outputs | saver, CPU s/s | sway, CPU s/s | together | frames a second | saver's resident memory |\n|---|---|---|---|---|---|\n");
    cpu_per_second("1920 x 1080", one, seconds);
    cpu_per_second("1920 x 1080 and 3840 x 2160 at scale 2", two, seconds);
    cpu_per_second("two of 1920 x 1080", {{1920, 1080, 1}, {1920, 1080, 1}}, seconds);
    std::printf("\n| wallpaper (-root), one 1920 x 1080 output | saver, CPU s/s |\n|---|---|\n");
    covered_wallpaper(seconds);
    std::vector<std::vector<double>> per_output(two.size());
    for (int run = 0; run < STARTS; ++run) {
        const std::vector<double> times = to_first_frames(two);
        for (size_t at = 0; at < times.size(); ++at)
            per_output[at].push_back(times[at]);
    }
    std::printf("\n");
    for (size_t at = 0; at < per_output.size(); ++at) {
        std::vector<double>& times = per_output[at];
        std::sort(times.begin(), times.end());
        std::printf("start to the first frame on HEADLESS-%zu, %zu runs: median %.0f ms, from %.0f to %.0f ms\n", at + 1, times.size(),
                    times[times.size() / 2] * 1000, times.front() * 1000, times.back() * 1000);
    }
    return 0;
}
