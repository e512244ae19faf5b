// The serial floor on its own: nanoseconds per map application.
#include <benchmark/benchmark.h>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/serial_floor.h"

namespace {

constexpr int APPLICATIONS = 25000;  // a frame's budget per benchmark iteration

void floor_chain(benchmark::State& state)
{
    const AffineMap map = unknown_map();
    Point p = {10, 10};
    const LoopClock clock;
    for (auto _ : state) {
        p = serial_floor(map, p, APPLICATIONS);
        benchmark::DoNotOptimize(p);
    }
    const double applications = static_cast<double>(state.iterations()) * APPLICATIONS;
    state.counters["ns/app"] = clock.elapsed_ns() / applications;
    state.SetItemsProcessed(static_cast<int64_t>(applications));
}

}  // namespace

void register_floor_benchmarks()
{
    benchmark::RegisterBenchmark("floor/apply_map_chain", floor_chain);
}
