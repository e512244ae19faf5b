// The figures shared between benchmarks of one run.
#include "bench/figures.h"
#include <algorithm>
#include <vector>

Figures& figures()
{
    static Figures shared{};
    return shared;
}

void note_core_frame(double ns_per_frame)
{
    double& fastest = figures().core_ns_per_frame;
    if (fastest == 0 || ns_per_frame < fastest)
        fastest = ns_per_frame;
}

void report_ratio(benchmark::State& state, const char* name, double value, double base)
{
    if (base > 0)
        state.counters[name] = value / base;
}

benchmark::internal::Benchmark* with_min(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->ComputeStatistics("min", [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    });
}
