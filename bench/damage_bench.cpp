// What each Wayland commit damages, on the processor: damage_for_commit over frames 300-900 of a run on
// screens of 1920 x 1080 and 3840 x 2160. The counters give what a compositor copies because of it: the
// rectangles a commit and their area as a share of the picture (a pixel under two rectangles counts
// twice), beside the share of its rows that change, which bands of whole rows would damage.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/frame_sequence.h"
#include "platform/wayland/damage_rects.h"

namespace {

constexpr int FIRST_FRAME = 300, FRAMES = 600;

double changed_rows(const FrameBuffer& a, const FrameBuffer& b)
{
    int rows = 0;
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        for (int at = row * FRAME_STRIDE; at < (row + 1) * FRAME_STRIDE; ++at)
            if (a.bytes[at] != b.bytes[at]) {
                ++rows;
                break;
            }
    return rows;
}

void commit_damage(benchmark::State& state)
{
    const std::vector<FrameBuffer> frames = frame_sequence(FIRST_FRAME, FRAMES + 1);
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto history = std::make_unique<DamageHistory>();
    DamageRects damage;
    // What the compositor is told, counted once outside the timing; the first commit is of new buffers.
    double rects = 0, area = 0, rows = 0;
    forget_damage(*history);
    damage_for_commit(*history, *layout, frames[0], true, damage);
    for (size_t i = 1; i < frames.size(); ++i) {
        damage_for_commit(*history, *layout, frames[i], false, damage);
        rects += damage.count;
        for (int r = 0; r < damage.count; ++r)
            area += static_cast<double>(damage.rects[r].width) * damage.rects[r].height;
        rows += changed_rows(frames[i - 1], frames[i]);
    }
    const double picture = static_cast<double>(layout->picture.width) * layout->picture.height;
    const LoopClock clock;
    int64_t done = 0;
    for (auto _ : state) {
        for (const FrameBuffer& frame : frames) {
            damage_for_commit(*history, *layout, frame, false, damage);
            benchmark::DoNotOptimize(damage.count);
        }
        done += FRAMES + 1;
    }
    state.counters["ns/frame"] = clock.elapsed_ns() / static_cast<double>(done);
    state.counters["rects/frame"] = rects / FRAMES;
    state.counters["damaged_share"] = area / picture / FRAMES;
    state.counters["changed_rows_share"] = rows / FRAME_HEIGHT / FRAMES;
}

}  // namespace

void register_damage_benchmarks()
{
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        with_min(benchmark::RegisterBenchmark("saver/wayland_damage", commit_damage)
                     ->Args({width, height})
                     ->ArgNames({"width", "height"})
                     ->Unit(benchmark::kMicrosecond));
}
