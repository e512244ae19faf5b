// The screen saver where users feel it, on private Xvfb screens: the CPU time the module and the X server
// use per second of animation at 1920 x 1080 and 3840 x 2160, how often the module wakes (its voluntary
// context switches) and its resident memory, and the time from `xscreensaver-command -activate` to the
// first frame on the screen under the real daemon, and from `-deactivate` to the module's end.
// Usage: saver_figures [SECONDS]; prints a table; not part of `make test`.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/process.h"
#include "tests/support/screensaver_daemon.h"
#include "tests/support/x_server.h"

namespace {

const std::string SAVER = SAVER_BIN;
constexpr double WARM_UP_SECONDS = 2;
constexpr int ACTIVATIONS = 12;

void cpu_per_second(int width, int height, double seconds)
{
    TempDir dir;
    XServer server(width, height, dir);
    Background saver("env DISPLAY=" + server.display + " " + SAVER + " -root", dir);
    sleep_seconds(WARM_UP_SECONDS);
    const long woken = wake_ups(saver.pid());
    const CpuShares shares = cpu_shares(saver.pid(), server.pid, seconds);
    const double wake_ups_per_second = static_cast<double>(wake_ups(saver.pid()) - woken) / shares.wall;
    std::printf("| %d x %d | %.3f | %.3f | %.3f | %.1f | %ld KB |\n", width, height, shares.program, shares.server,
                shares.program + shares.server, wake_ups_per_second, resident_kilobytes(saver.pid()));
    kill(saver.pid(), SIGTERM);
    saver.wait_for_exit(5);
}

// Any white pixel: the blank frame and the daemon's window are black, a frame is not.
bool shows_white(Display* connection, int width, int height)
{
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool white = false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(image->data);
    const size_t size = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    for (size_t at = 0; at + 3 < size && !white; at += 4)
        white = bytes[at] == 0xFF && bytes[at + 1] == 0xFF && bytes[at + 2] == 0xFF;
    XDestroyImage(image);
    return white;
}

struct Activation {
    // Seconds; -1 when it did not happen within 10 s. The end is timed from the start of the command and
    // from its return, to tell the daemon's own delays from the module's.
    double to_first_frame, deactivation_to_end, answer_to_end;
};

// From the start of -activate to the first frame, and from the start of -deactivate to the module's end.
Activation activate_and_deactivate(int width, int height)
{
    TempDir dir;
    XServer server(width, height, dir);
    ScreensaverDaemon daemon(server, dir, SAVER, "attractor-saver -root");
    // The root window black instead of Xvfb's pattern, so that the first white pixel is the first frame's.
    Display* connection = XOpenDisplay(server.display.c_str());
    XSetWindowBackground(connection, DefaultRootWindow(connection), BlackPixel(connection, DefaultScreen(connection)));
    XClearWindow(connection, DefaultRootWindow(connection));
    XSync(connection, False);
    // Timed from just before the command, once the daemon answers at all.
    const double ready_by = monotonic_seconds() + 10;
    while (daemon.command("-version") != 0 && monotonic_seconds() < ready_by)
        sleep_seconds(0.05);
    const double activated = monotonic_seconds();
    if (daemon.command("-activate") != 0)
        return {-1, -1, -1};
    const double deadline = activated + 10;
    while (!shows_white(connection, width, height) && monotonic_seconds() < deadline) {
    }
    const double shown = monotonic_seconds();
    XCloseDisplay(connection);
    const double deactivated = monotonic_seconds();
    daemon.command("-deactivate");
    const double answered = monotonic_seconds();
    const bool ended = gone_within("attractor-saver", server.display, 10);
    const double end = monotonic_seconds();
    return {shown < deadline ? shown - activated : -1, ended ? end - deactivated : -1, ended ? end - answered : -1};
}

void print_spread(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s at 1920 x 1080, %zu runs: median %.0f ms, from %.0f to %.0f ms\n", what, times.size(),
                times[times.size() / 2] * 1000, times.front() * 1000, times.back() * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    std::printf("| screen | module, CPU s/s | Xvfb, CPU s/s | together | module's wake-ups a second | module's resident memory |\n"
                "|---|---|---|---|---|---|\n");
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        cpu_per_second(width, height, seconds);
    if (!have_screensaver_daemon()) {
        std::printf("xscreensaver is not installed: no activation times\n");
        return 0;
    }
    std::vector<double> to_first_frame, to_end, answer_to_end;
    for (int run = 0; run < ACTIVATIONS; ++run) {
        const Activation activation = activate_and_deactivate(1920, 1080);
        to_first_frame.push_back(activation.to_first_frame);
        to_end.push_back(activation.deactivation_to_end);
        answer_to_end.push_back(activation.answer_to_end);
    }
    std::printf("\n");
    print_spread("-activate to the first frame", to_first_frame);
    print_spread("-deactivate to the module's end", to_end);
    print_spread("-deactivate's return to the module's end", answer_to_end);
    return 0;
}
