// Figures one benchmark leaves for those after it, so that ratios between them are taken within one run.
// Zero means the benchmark that sets the figure has not run (it was filtered out); ratios to it are then left out.
#pragma once
#include <benchmark/benchmark.h>
#include <chrono>

struct Figures {
    double core_ns_per_frame;  // the fastest core frame of the run: a busy spell does not flatter ratios to it
};

// Takes a core/frame benchmark's nanoseconds per frame into the figures.
void note_core_frame(double ns_per_frame);

Figures& figures();

// Adds the minimum over repetitions (--benchmark_repetitions) to the aggregates: on a busy machine the
// least disturbed repetition is the best estimate of the undisturbed figure.
benchmark::internal::Benchmark* with_min(benchmark::internal::Benchmark* benchmark);

// Sets state.counters[name] = value / base, when base is known.
void report_ratio(benchmark::State& state, const char* name, double value, double base);

// Wall-clock nanoseconds since it was made, for figures per unit of work.
class LoopClock {
public:
    LoopClock() : start_(std::chrono::steady_clock::now()) {}
    double elapsed_ns() const
    {
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};
