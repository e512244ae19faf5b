// The figures shared between benchmarks of one run.
#include "bench/figures.h"
#include <algorithm>
#include <vector>

Figures& figures()
{
    static Figures shared{};
    return shared;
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
