// The web page's work per frame on the processor: expand_bits spreading the frame's bits into its
// 640 x 480 canvas. The canvas's scaling to the window is the browser's, so the window's size does not enter.
#include <benchmark/benchmark.h>
#include <vector>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/frame_sequence.h"
#include "platform/web/expand_bits.h"

namespace {

void canvas_expand_bits(benchmark::State& state)
{
    const std::vector<FrameBuffer> frames = frame_sequence(300, 1);
    std::vector<uint32_t> canvas(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
    const LoopClock clock;
    for (auto _ : state) {
        expand_bits(frames[0], canvas.data(), FRAME_WIDTH);
        benchmark::DoNotOptimize(canvas.data());
    }
    const double per_frame = clock.elapsed_ns() / static_cast<double>(state.iterations());
    state.counters["ns/frame"] = per_frame;
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(canvas.size() * sizeof(uint32_t)));
}

}  // namespace

void register_canvas_benchmarks()
{
    with_min(benchmark::RegisterBenchmark("web/expand_bits", canvas_expand_bits)->Unit(benchmark::kMicrosecond));
}
