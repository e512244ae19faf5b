// The per-frame work of drawing only what changed, on the processor: collect_flips over 60 consecutive
// frames of a run, on screens of 1920 x 1080 and 3840 x 2160, and the full redraw of each frame for
// comparison. The counters give the work it leaves for the display: rectangles and screen pixels per frame,
// and the changed frame pixels that bound it from below.
#include <benchmark/benchmark.h>
#include <bit>
#include <memory>
#include <vector>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/frame_sequence.h"
#include "platform/shared/screen_changes.h"

namespace {

constexpr int FRAMES = 60;

struct Drawn {
    double rects = 0, pixels = 0;
};

void count(Drawn& drawn, const ScreenRect* rects, int n)
{
    drawn.rects += n;
    for (int i = 0; i < n; ++i)
        drawn.pixels += static_cast<double>(rects[i].width) * rects[i].height;
}

// One frame's rectangles, all batches of it; with `tally`, counted too.
void collect_frame(const ScreenLayout& layout, const FrameBuffer& shown, const FrameBuffer& next, FlipBatch& batch, Drawn* tally)
{
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(layout, shown, next, row, batch);
        benchmark::DoNotOptimize(batch.count);
        if (tally != nullptr)
            count(*tally, batch.rects, batch.count);
    }
}

int changed_pixels(const FrameBuffer& a, const FrameBuffer& b)
{
    int count = 0;
    for (int i = 0; i < FRAME_BYTES; ++i)
        count += std::popcount(static_cast<unsigned>(a.bytes[i] ^ b.bytes[i]));
    return count;
}

void screen_changes(benchmark::State& state)
{
    const bool full_redraw = state.range(2) != 0;
    const std::vector<FrameBuffer> frames = frame_sequence(300, FRAMES + 1);
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto batch = std::make_unique<FlipBatch>();
    auto blank = std::make_unique<FrameBuffer>();
    clear(*blank);
    // The work left for the display, counted once outside the timing.
    Drawn drawn;
    double changed = 0;
    for (int i = 0; i < FRAMES; ++i) {
        const FrameBuffer& shown = full_redraw ? *blank : frames[static_cast<size_t>(i)];
        collect_frame(*layout, shown, frames[static_cast<size_t>(i) + 1], *batch, &drawn);
        changed += changed_pixels(shown, frames[static_cast<size_t>(i) + 1]);
    }
    const LoopClock clock;
    int64_t done = 0;
    for (auto _ : state) {
        for (int i = 0; i < FRAMES; ++i) {
            const FrameBuffer& shown = full_redraw ? *blank : frames[static_cast<size_t>(i)];
            collect_frame(*layout, shown, frames[static_cast<size_t>(i) + 1], *batch, nullptr);
        }
        done += FRAMES;
    }
    const double per_frame = clock.elapsed_ns() / static_cast<double>(done);
    state.counters["ns/frame"] = per_frame;
    state.counters["rects/frame"] = drawn.rects / FRAMES;
    state.counters["screen_pixels/frame"] = drawn.pixels / FRAMES;
    state.counters["changed_frame_pixels/frame"] = changed / FRAMES;
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
}

}  // namespace

void register_screen_changes_benchmarks()
{
    for (const int full : {0, 1})
        for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
            with_min(benchmark::RegisterBenchmark("window/screen_changes", screen_changes)
                         ->Args({width, height, full})
                         ->ArgNames({"width", "height", "full_redraw"})
                         ->Unit(benchmark::kMicrosecond));
}
