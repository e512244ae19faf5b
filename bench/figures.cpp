// The figures shared between benchmarks of one run.
#include "bench/figures.h"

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
