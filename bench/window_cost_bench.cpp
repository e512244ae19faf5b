// What the window costs where users feel it, without a GPU: CPU per second of animation of the program
// and of the display server together, paced at one frame per refresh, the resident size and the threads.
//
// window/program: the built program on a private Xvfb screen (24-bit), clock frozen for seed 2026,
// measured over a stretch of its run; window/xorg the same on a real Xorg with the dummy driver;
// window/picom and window/picom_unredirected on Xvfb under the picom compositing manager, whose CPU is
// counted too. window/x11_drawing: the window's own drawing (x11_drawing.cpp) replaying the same
// run's frames at 60 a second into a plain window, once sending only what changed and once redrawing every
// frame whole, so the full redraw's cost stands beside it; the counters give the rectangles sent, the
// screen pixels they cover and the changed frame pixels, whose scaled cells are the work's lower bound.
// window/wayland: the built program natively on a private headless sway (pixman, no GPU), its CPU and
// the compositor's over the same stretch, and its resident size; window/wayland_scale_2 the same with the
// output at scale 2, where the program draws in device pixels under a logical size of half of them.
// saver/wayland_overlay: attractor-saver -overlay on the same sway, one output of each size (the larger
// at scale 2 too) and two of 1920 x 1080, with the frames a second each output shows and the CPU of each frame (bench/saver_on_sway.h).
#include <benchmark/benchmark.h>
#include <time.h>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "bench/benchmarks.h"
#include "bench/compared_programs.h"
#include "bench/frame_sequence.h"
#include "bench/saver_on_sway.h"
#include "platform/shared/monotonic_clock.h"
#include "platform/x11/x11_drawing.h"
#include "platform/shared/screen_changes.h"
#include "tests/support/background.h"
#include "tests/support/compositor.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace {

constexpr int FIRST_FRAME = 200;     // the figure has grown by then
constexpr double WARM_UP_SECONDS = 3;
constexpr double MEASURED_SECONDS = 10;
constexpr int REPLAYED_FRAMES = 600;  // ten seconds at 60 a second
constexpr int REFRESH_HZ = 60;

struct Screen {
    int width, height;
};
constexpr Screen SCREENS[] = {{1920, 1080}, {3840, 2160}};

// Shares of a core: CPU seconds per second of wall time.
void report_shares(benchmark::State& state, double client, double server, const char* server_name = "xserver_pct")
{
    state.counters["program_pct"] = 100 * client;
    state.counters[server_name] = 100 * server;
    state.counters["together_pct"] = 100 * (client + server);
}

// Where the program's window is measured on X: Xvfb; a real Xorg with the dummy driver, one monitor of
// the screen's size at 60 Hz set with xrandr; Xvfb under picom, compositing with its XRender backend,
// with or without --unredir-if-possible (a full-screen window that asks to bypass the compositor is then
// drawn straight to the screen).
enum class XStack { xvfb, xorg, picom, picom_unredirected };

// The modes xrandr adds for the dummy driver's monitor, by screen.
constexpr const char* XORG_MODES[] = {"173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync",
                                      "533.25 3840 3888 3920 4000 2160 2163 2168 2222 +hsync -vsync"};

bool set_xorg_monitor(const XServer& server, int screen)
{
    const std::string xrandr = "DISPLAY=" + server.display + " xrandr ";
    return run_bash(xrandr + "--newmode bench " + XORG_MODES[screen] + " && " + xrandr + "--addmode DUMMY0 bench && " + xrandr +
                    "--output DUMMY0 --mode bench --pos 0x0 > /dev/null 2>&1") == 0;
}

std::unique_ptr<XServer> start_x_stack(XStack stack, const Screen& screen, int screen_index, const TempDir& dir, std::string& fault)
{
    const char* tool = stack == XStack::xorg ? "Xorg" : stack == XStack::xvfb ? "Xvfb" : "picom";
    for (const char* needed : {tool, "Xvfb", "xdotool", "faketime", stack == XStack::xorg ? "xrandr" : "Xvfb"})
        if (!have_command(needed)) {
            fault = std::string(needed) + " is not installed";
            return nullptr;
        }
    if (stack == XStack::xorg && geteuid() != 0) {
        fault = "Xorg takes a configuration of the benchmark's own only from root";
        return nullptr;
    }
    auto server = stack == XStack::xorg ? std::make_unique<XServer>(XServer::DummyXorg{}, screen.width, screen.height, dir)
                                        : std::make_unique<XServer>(screen.width, screen.height, dir);
    if (server->display.empty() || (stack == XStack::xorg && !set_xorg_monitor(*server, screen_index))) {
        fault = std::string(tool == std::string("picom") ? "Xvfb" : tool) + " did not start";
        return nullptr;
    }
    return server;
}

void program_on_x(benchmark::State& state, XStack stack, const std::string& binary)
{
    const Screen screen = SCREENS[state.range(0)];
    for (auto _ : state) {
        const TempDir dir;
        std::string fault;
        const std::unique_ptr<XServer> server = start_x_stack(stack, screen, static_cast<int>(state.range(0)), dir, fault);
        if (server == nullptr) {
            state.SkipWithError(fault.c_str());
            return;
        }
        std::unique_ptr<Background> compositor;
        if (stack == XStack::picom || stack == XStack::picom_unredirected)
            compositor = std::make_unique<Background>("env DISPLAY=" + server->display + " picom --backend xrender" +
                                                          (stack == XStack::picom_unredirected ? " --unredir-if-possible" : "") +
                                                          " > /dev/null 2>&1",
                                                      dir);
        const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=" + server->display + " FAKETIME_DONT_FAKE_MONOTONIC=1 " +
                                    frozen_clock(2026, binary) + " < /dev/null > /dev/null 2> /dev/null";
        const Background run(command, dir);
        if (!wait_for_window(*server, "attractor", 20)) {
            state.SkipWithError("no window on the X server");
            return;
        }
        sleep_seconds(WARM_UP_SECONDS);
        const int program = run.pid();
        const double compositor_before = compositor != nullptr ? cpu_seconds(compositor->pid()) : 0;
        const CpuShares shares = cpu_shares(program, server->pid, MEASURED_SECONDS);
        report_shares(state, shares.program, shares.server);
        if (compositor != nullptr) {
            const double picom = (cpu_seconds(compositor->pid()) - compositor_before) / shares.wall;
            state.counters["picom_pct"] = 100 * picom;
            state.counters["together_pct"] = 100 * (shares.program + shares.server + picom);
        }
        state.counters["resident_MB"] = static_cast<double>(resident_kilobytes(program)) / 1024;
        state.counters["threads"] = thread_count(program);
        state.SetIterationTime(shares.wall);
        run_bash("DISPLAY=" + server->display + " xdotool key space");
        run.wait_for_exit(5);
    }
}

// The output of the screen's size in device pixels, at `scale`.
void program_on_sway(benchmark::State& state, int scale, const std::string& binary)
{
    if (!have_compositor() || !have_command("faketime")) {
        state.SkipWithError("sway, swaymsg, grim, wtype or faketime is not installed");
        return;
    }
    const Screen screen = SCREENS[state.range(0)];
    for (auto _ : state) {
        const TempDir dir;
        Compositor compositor(screen.width, screen.height, dir, false, scale);
        if (compositor.wayland_display.empty()) {
            state.SkipWithError("sway did not start");
            return;
        }
        const std::string on_output = "env -u DISPLAY " + compositor.environment() + " " + compositor.runnable_by_its_user(binary);
        const std::string command = compositor.as_its_user("env FAKETIME_DONT_FAKE_MONOTONIC=1 " +
                                                           frozen_clock(2026, on_output, compositor.runnable_by_its_user(with_clock_script()))) +
                                    " < /dev/null > /dev/null 2> /dev/null";
        const Background run(command, dir);
        if (!compositor.wait_for_window("attractor", 20)) {
            state.SkipWithError("no window on sway");
            return;
        }
        sleep_seconds(WARM_UP_SECONDS);
        const int program = run.pid();
        const CpuShares shares = cpu_shares(program, compositor.pid, MEASURED_SECONDS);
        report_shares(state, shares.program, shares.server, "compositor_pct");
        state.counters["resident_MB"] = static_cast<double>(resident_kilobytes(program)) / 1024;
        state.counters["threads"] = thread_count(program);
        state.SetIterationTime(shares.wall);
        compositor.press_key("space");
        run.wait_for_exit(5);
    }
}

void saver_on_outputs(benchmark::State& state, const std::vector<OutputSetting>& outputs, const std::string& saver)
{
    if (!have_compositor()) {
        state.SkipWithError("sway, swaymsg, grim or wtype is not installed");
        return;
    }
    for (auto _ : state) {
        const SaverCost cost = saver_on_sway(saver, outputs, MEASURED_SECONDS);
        if (!cost.ran || cost.frames_per_second <= 0) {
            state.SkipWithError("sway did not start, or the saver ended or drew nothing");
            return;
        }
        report_shares(state, cost.program, cost.compositor, "compositor_pct");
        state.counters["fps"] = cost.frames_per_second;
        state.counters["program_ms/frame"] = 1000 * cost.program / cost.frames_per_second;
        state.counters["compositor_ms/frame"] = 1000 * cost.compositor / cost.frames_per_second;
        state.counters["resident_MB"] = static_cast<double>(cost.resident_kilobytes) / 1024;
        state.SetIterationTime(MEASURED_SECONDS);
    }
}

double thread_cpu_seconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Work {
    double rects = 0, screen_pixels = 0, changed = 0;
};

// What the drawing of each frame sends, counted on the side with the same layout and runs.
Work work_of(const std::vector<FrameBuffer>& frames, const Screen& screen, bool whole)
{
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, screen.width, screen.height);
    auto batch = std::make_unique<FlipBatch>();
    auto blank = std::make_unique<FrameBuffer>();
    clear(*blank);
    Work work;
    for (size_t i = 1; i < frames.size(); ++i) {
        const FrameBuffer& shown = whole ? *blank : frames[i - 1];
        for (int byte = 0; byte < FRAME_BYTES; ++byte)
            work.changed += std::popcount(static_cast<unsigned>(shown.bytes[byte] ^ frames[i].bytes[byte]));
        for (int row = 0; row < FRAME_HEIGHT;) {
            row = collect_flips(*layout, shown, frames[i], row, *batch);
            work.rects += batch->count;
            for (int r = 0; r < batch->count; ++r)
                work.screen_pixels += static_cast<double>(batch->rects[r].width) * batch->rects[r].height;
        }
    }
    const double count = static_cast<double>(frames.size() - 1);
    return {work.rects / count, work.screen_pixels / count, work.changed / count};
}

void x11_drawing(benchmark::State& state)
{
    if (!have_command("Xvfb")) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const Screen screen = SCREENS[state.range(0)];
    const bool whole = state.range(1) != 0;
    const std::vector<FrameBuffer> frames = frame_sequence(FIRST_FRAME, REPLAYED_FRAMES);
    for (auto _ : state) {
        const TempDir dir;
        const XServer server(screen.width, screen.height, dir);
        Display* display = server.display.empty() ? nullptr : XOpenDisplay(server.display.c_str());
        if (display == nullptr) {
            state.SkipWithError("no Xvfb");
            return;
        }
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(screen.width),
                                                  static_cast<unsigned>(screen.height), 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        start_x11_drawing(display, window);
        const double client_before = thread_cpu_seconds(), server_before = cpu_seconds(server.pid);
        const double start = monotonic_seconds();
        int64_t deadline = monotonic_now();
        for (const FrameBuffer& frame : frames) {
            if (whole)
                redraw_x11_window();
            x11_draw(frame);
            deadline += NANOSECONDS_PER_SECOND / REFRESH_HZ;
            sleep_until(deadline);
        }
        XSync(display, False);
        const double wall = monotonic_seconds() - start;
        report_shares(state, (thread_cpu_seconds() - client_before) / wall, (cpu_seconds(server.pid) - server_before) / wall);
        state.SetIterationTime(wall);
        stop_x11_drawing();
        XCloseDisplay(display);
    }
    const Work work = work_of(frames, screen, whole);
    state.counters["rects/frame"] = work.rects;
    state.counters["screen_pixels/frame"] = work.screen_pixels;
    state.counters["changed_frame_pixels/frame"] = work.changed;
}

// Where the build has the screen saver.
void register_saver([[maybe_unused]] const std::string& outputs_name, [[maybe_unused]] const std::vector<OutputSetting>& outputs)
{
#ifdef SAVER_BIN
    for (const ComparedProgram& saver : compared_programs(SAVER_BIN, "ATTRACTOR_SAVER_BEFORE"))
        benchmark::RegisterBenchmark(compared_name("saver/wayland_overlay/" + outputs_name, saver).c_str(), saver_on_outputs, outputs, saver.path)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
#endif
}

}  // namespace

void register_window_cost_benchmarks()
{
    struct Stack {
        const char* name;
        XStack stack;
    };
    constexpr Stack X_STACKS[] = {{"window/program", XStack::xvfb},
                                  {"window/xorg", XStack::xorg},
                                  {"window/picom", XStack::picom},
                                  {"window/picom_unredirected", XStack::picom_unredirected}};
    for (int screen = 0; screen < 2; ++screen) {
        const std::string size = std::to_string(SCREENS[screen].width) + "x" + std::to_string(SCREENS[screen].height);
        for (const ComparedProgram& program : compared_programs()) {
            for (const Stack& stack : X_STACKS)
                benchmark::RegisterBenchmark(compared_name(std::string(stack.name) + "/" + size, program).c_str(), program_on_x, stack.stack,
                                             program.path)
                    ->Arg(screen)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark(compared_name("window/wayland/" + size, program).c_str(), program_on_sway, 1, program.path)
                ->Arg(screen)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
        benchmark::RegisterBenchmark(("window/wayland_scale_2/" + size).c_str(), program_on_sway, 2, ATTRACTOR_BIN)
            ->Arg(screen)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        register_saver(size, {{SCREENS[screen].width, SCREENS[screen].height, 1}});
        for (const int whole : {0, 1})
            benchmark::RegisterBenchmark(("window/x11_drawing/" + size + (whole != 0 ? "/whole_frames" : "/changes")).c_str(), x11_drawing)
                ->Args({screen, whole})
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
    }
    register_saver("3840x2160_scale_2", {{3840, 2160, 2}});
    register_saver("2x1920x1080", {{1920, 1080, 1}, {1920, 1080, 1}});
}
