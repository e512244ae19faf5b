// The benchmark program: Google Benchmark's usual command line, the benchmarks in a fixed order.
#include <benchmark/benchmark.h>
#include "bench/benchmarks.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    register_floor_benchmarks();
    register_core_benchmarks();
    register_stream_benchmarks();
    register_terminal_benchmarks();
    register_canvas_benchmarks();
    register_screen_changes_benchmarks();
#if ATTRACTOR_WINDOW
    register_window_cost_benchmarks();
    register_damage_benchmarks();
    register_buffer_changes_benchmarks();
#endif
    register_program_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
