// The Wayland saver's drawing of one frame into a shared-memory buffer, on the processor: over frames
// 300-360 of a run, each of two XRGB8888 buffers brought from the frame of two before to the next, as
// the saver draws while the compositor holds the other, on screens of 1920 x 1080 and 3840 x 2160.
// stores:0 flips collect_flips' rectangles, stores:1 stores the changed cells (platform/wayland/pixel_flips.h).
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/frame_sequence.h"
#include "platform/wayland/pixel_flips.h"

namespace {

constexpr int FIRST_FRAME = 300, FRAMES = 60, BUFFERS = 2;
constexpr PixelFormat FORMAT = PixelFormat::xrgb8888;

void draw(bool stores, unsigned char* pixels, size_t stride, const ScreenLayout& layout, const FrameBuffer& shown,
          const FrameBuffer& next, FlipBatch& batch)
{
    if (stores && store_changed_cells(FORMAT, pixels, stride, layout, shown, next))
        return;
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(layout, shown, next, row, batch);
        flip_rects(FORMAT, pixels, stride, batch.rects, batch.count);
    }
}

void buffer_changes(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool stores = state.range(2) != 0;
    const std::vector<FrameBuffer> frames = frame_sequence(FIRST_FRAME, FRAMES + BUFFERS);
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, width, height);
    auto batch = std::make_unique<FlipBatch>();
    const size_t stride = static_cast<size_t>(width * pixel_bytes(FORMAT));
    std::vector<unsigned char> buffers[BUFFERS];
    auto blank = std::make_unique<FrameBuffer>();
    clear(*blank);
    // Each buffer shows the first frame that is its own, then goes two frames at a time.
    for (int b = 0; b < BUFFERS; ++b) {
        buffers[b].assign(stride * static_cast<size_t>(height), 0);
        draw(stores, buffers[b].data(), stride, *layout, *blank, frames[static_cast<size_t>(b)], *batch);
    }
    const LoopClock clock;
    int64_t done = 0;
    for (auto _ : state) {
        for (int i = BUFFERS; i < FRAMES + BUFFERS; ++i) {
            const auto at = static_cast<size_t>(i);
            draw(stores, buffers[i % BUFFERS].data(), stride, *layout, frames[at - BUFFERS], frames[at], *batch);
        }
        // Back to the start, so that every iteration draws the same changes.
        for (int b = 0; b < BUFFERS; ++b) {
            const auto last = static_cast<size_t>(FRAMES + b);
            draw(stores, buffers[b].data(), stride, *layout, frames[last], frames[static_cast<size_t>(b)], *batch);
        }
        benchmark::ClobberMemory();
        done += FRAMES;
    }
    state.counters["ns/frame"] = clock.elapsed_ns() / static_cast<double>(done);
}

}  // namespace

void register_buffer_changes_benchmarks()
{
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (const int stores : {0, 1})
            with_min(benchmark::RegisterBenchmark("saver/buffer_changes", buffer_changes)
                         ->Args({width, height, stores})
                         ->ArgNames({"width", "height", "stores"})
                         ->Unit(benchmark::kMicrosecond));
}
