// The core's frame: compute_maps, advance_channels, render_frame and regulate_zoom (and the clear), for
// frames 1 to 250 of a run of a fixed seed, per frame and per map application. Each iteration also runs
// the serial floor for as many applications, so x_floor compares the two side by side, on the same core
// under the same load, rather than across benchmarks a few seconds apart.
#include <benchmark/benchmark.h>
#include <memory>
#include "bench/benchmarks.h"
#include "bench/core_run.h"
#include "bench/figures.h"
#include "bench/serial_floor.h"

namespace {

constexpr int FRAMES = 250;
constexpr int SEEDS[] = {0, 1, 2026};

void core_frames(benchmark::State& state)
{
    const auto start = std::make_unique<CoreRun>();
    start_core_run(*start, static_cast<uint16_t>(state.range(0)));
    const auto run = std::make_unique<CoreRun>();
    const AffineMap floor_map = unknown_map();
    Point floor_point = {10, 10};
    double applications = 0;
    double core_ns = 0;
    double floor_ns = 0;
    for (auto _ : state) {
        *run = *start;
        int frame_applications = 0;
        const LoopClock core_clock;
        for (int frame = 0; frame < FRAMES; ++frame)
            frame_applications += core_frame(*run);
        benchmark::DoNotOptimize(run->point);
        core_ns += core_clock.elapsed_ns();

        state.PauseTiming();
        const LoopClock floor_clock;
        floor_point = serial_floor(floor_map, floor_point, frame_applications);
        benchmark::DoNotOptimize(floor_point);
        floor_ns += floor_clock.elapsed_ns();
        state.ResumeTiming();
        applications += frame_applications;
    }
    const double frames = static_cast<double>(state.iterations()) * FRAMES;
    note_core_frame(core_ns / frames);
    state.counters["ns/frame"] = core_ns / frames;
    state.counters["ns/app"] = core_ns / applications;
    state.counters["floor_ns/app"] = floor_ns / applications;
    state.counters["x_floor"] = core_ns / floor_ns;
    state.counters["app/frame"] = applications / frames;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}

// One frame's plot_frame alone, replayed from the state the run reached: frame 201 of seed 2026 has every
// position inside the window, frame 276 has 7,296 of its 24,999 outside, each a mispredicted window test.
void one_frame(benchmark::State& state)
{
    const auto run = std::make_unique<CoreRun>();
    start_core_run(*run, 2026);
    for (int frame = 1; frame < state.range(0); ++frame)
        core_frame(*run);
    const MapSet maps = compute_maps(run->channels, run->zoom);
    const AffineMap floor_map = unknown_map();
    Point floor_point = {10, 10};
    double applications = 0;
    double frame_ns = 0;
    double floor_ns = 0;
    PlotCounts counts{};
    for (auto _ : state) {
        Point p = run->point;
        const LoopClock frame_clock;
        counts = plot_frame(maps, run->choices, p, run->buffer);
        frame_ns += frame_clock.elapsed_ns();
        state.PauseTiming();
        const LoopClock floor_clock;
        floor_point = serial_floor(floor_map, floor_point, counts.iterations - 1);
        benchmark::DoNotOptimize(floor_point);
        floor_ns += floor_clock.elapsed_ns();
        state.ResumeTiming();
        applications += counts.iterations - 1;
    }
    state.counters["ns/app"] = frame_ns / applications;
    state.counters["x_floor"] = frame_ns / floor_ns;
    state.counters["outside"] = counts.iterations - counts.plotted;
    state.counters["app/frame"] = counts.iterations - 1;
}

// What a frame costs besides its map applications: the maps, the angles, the zoom and the clear.
void fixed_work(benchmark::State& state)
{
    const auto run = std::make_unique<CoreRun>();
    start_core_run(*run, 2026);
    bool missed = false;
    const LoopClock clock;
    for (auto _ : state) {
        const MapSet maps = compute_maps(run->channels, run->zoom);
        benchmark::DoNotOptimize(maps);
        advance_channels(run->channels);
        regulate_zoom(run->zoom, missed);
        missed = !missed;
        clear(run->buffer);
        benchmark::DoNotOptimize(run->buffer.bytes[0]);
    }
    const double per_frame = clock.elapsed_ns() / static_cast<double>(state.iterations());
    state.counters["ns/frame"] = per_frame;
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
}

}  // namespace

void register_core_benchmarks()
{
    for (int seed : SEEDS)
        with_min(benchmark::RegisterBenchmark("core/frame", core_frames)->Arg(seed)->ArgName("seed")->Unit(benchmark::kMillisecond));
    for (int frame : {201, 276})
        with_min(benchmark::RegisterBenchmark("core/plot_frame/seed:2026", one_frame)->Arg(frame)->ArgName("frame")->Unit(benchmark::kMicrosecond));
    with_min(benchmark::RegisterBenchmark("core/per_frame_fixed_work", fixed_work)->Unit(benchmark::kMicrosecond));
}
