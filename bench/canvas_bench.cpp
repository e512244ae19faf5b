// The web page's expansion of a frame's bits into the canvas's 640 x 480 RGBA pixels, compiled natively:
// time per frame and its fraction of a core frame.
#include <benchmark/benchmark.h>
#include <memory>
#include "bench/benchmarks.h"
#include "bench/core_run.h"
#include "bench/figures.h"
#include "platform/web/canvas_pixels.h"

namespace {

constexpr uint16_t SEED = 2026;
constexpr int FRAME = 300;

void canvas_expand_frame(benchmark::State& state)
{
    const auto run = std::make_unique<CoreRun>();
    start_core_run(*run, SEED);
    const auto frame = std::make_unique<FrameBuffer>();
    for (int i = 0; i < FRAME; ++i)
        core_frame(*run, frame.get());
    const auto canvas = std::make_unique<CanvasPixels>();
    const LoopClock clock;
    for (auto _ : state) {
        expand_frame(*frame, *canvas);
        benchmark::DoNotOptimize(canvas->pixel[0]);
    }
    const double per_frame = clock.elapsed_ns() / static_cast<double>(state.iterations());
    state.counters["ns/frame"] = per_frame;
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sizeof(CanvasPixels)));
}

}  // namespace

void register_canvas_benchmarks()
{
    with_min(benchmark::RegisterBenchmark("web/expand_frame", canvas_expand_frame)->Unit(benchmark::kMicrosecond));
}
