// The serial floor on its own, nanoseconds per map application, and the same chain with the compiler's
// own division by 80, which apply_map's is a step shorter than.
#include <benchmark/benchmark.h>
#include "bench/benchmarks.h"
#include "bench/figures.h"
#include "bench/serial_floor.h"

namespace {

constexpr int APPLICATIONS = 25000;  // a frame's budget per benchmark iteration

template <Point (*CHAIN)(const AffineMap&, Point, int)>
void floor_chain(benchmark::State& state)
{
    const AffineMap map = unknown_map();
    Point p = {10, 10};
    const LoopClock clock;
    for (auto _ : state) {
        p = CHAIN(map, p, APPLICATIONS);
        benchmark::DoNotOptimize(p);
    }
    const double applications = static_cast<double>(state.iterations()) * APPLICATIONS;
    state.counters["ns/app"] = clock.elapsed_ns() / applications;
    state.SetItemsProcessed(static_cast<int64_t>(applications));
}

}  // namespace

void register_floor_benchmarks()
{
    with_min(benchmark::RegisterBenchmark("floor/apply_map_chain", floor_chain<serial_floor>));
    with_min(benchmark::RegisterBenchmark("floor/plain_division_chain", floor_chain<serial_floor_plain_division>));
}
