// The terminal display's work per frame: the frame as braille cells for a terminal of the given size, then
// the bytes that bring the screen from the frame before to this one; time and bytes per frame, through 60
// consecutive frames, and the time's fraction of a core frame. Writing the bytes is left out: the
// terminal display is paced to the screen's refresh, and its write goes to whatever terminal it has.
#include <benchmark/benchmark.h>
#include <vector>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/frame_sequence.h"
#include "platform/linux/braille.h"
#include "platform/linux/terminal_text.h"

namespace {

constexpr int FIRST_FRAME = 241;
constexpr int FRAME_COUNT = 60;

void terminal_frame(benchmark::State& state)
{
    const std::vector<FrameBuffer> frames = frame_sequence(FIRST_FRAME, FRAME_COUNT);
    const PictureLayout layout = fit_picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const size_t cell_count = static_cast<size_t>(layout.columns) * static_cast<size_t>(layout.rows);
    std::vector<uint8_t> cells(cell_count);
    std::vector<uint8_t> shown(cell_count);
    std::vector<uint8_t> out(update_capacity(layout));
    size_t next = 0;
    double bytes = 0;
    const LoopClock clock;
    for (auto _ : state) {
        render_braille(frames[next], layout, cells.data());
        bytes += static_cast<double>(compose_update(cells.data(), shown.data(), layout, Glyphs::braille, out.data()));
        benchmark::DoNotOptimize(out.data());
        next = (next + 1) % frames.size();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double per_frame = clock.elapsed_ns() / iterations;
    state.counters["ns/frame"] = per_frame;
    state.counters["bytes/frame"] = bytes / iterations;
    state.counters["cells"] = static_cast<double>(cell_count);
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
}

}  // namespace

void register_terminal_benchmarks()
{
    // The 200 x 60 terminal, and a smaller and a larger one for how the cost grows with the cells.
    for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{200, 60}, std::pair{400, 120}})
        with_min(benchmark::RegisterBenchmark("terminal/braille_frame", terminal_frame)
                     ->Args({columns, rows})
                     ->ArgNames({"columns", "rows"})
                     ->Unit(benchmark::kMicrosecond));
}
