// The whole program with its image stream, as a user runs it (`attractor < /dev/null | head -c …`, clock
// frozen for a fixed seed, every process from start to exit), against the core alone drawing the same frames
// in this process. Both are timed in each iteration, so the ratio compares runs made side by side.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <memory>
#include <string>
#include "bench/benchmarks.h"
#include "bench/core_run.h"
#include "bench/figures.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"

namespace {

constexpr uint16_t SEED = 2026;
constexpr int FRAMES = 3000;

// The pipeline may use every CPU, as a user's would, even when this benchmark is pinned to one.
class AnyCpu {
public:
    AnyCpu()
    {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t all;
        CPU_ZERO(&all);
        for (size_t cpu = 0; cpu < static_cast<size_t>(CPU_SETSIZE); ++cpu)
            CPU_SET(cpu, &all);
        sched_setaffinity(0, sizeof all, &all);
    }
    ~AnyCpu() { sched_setaffinity(0, sizeof saved_, &saved_); }
    AnyCpu(const AnyCpu&) = delete;
    AnyCpu& operator=(const AnyCpu&) = delete;

private:
    cpu_set_t saved_;
};

// User and system time of all finished child processes so far.
double children_cpu_ns()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ns = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The start-up is included, as the program's own is.
double core_alone_ns(CoreRun& run)
{
    const LoopClock clock;
    start_core_run(run, SEED);
    for (int frame = 0; frame < FRAMES; ++frame)
        core_frame(run);
    benchmark::DoNotOptimize(run.point);
    return clock.elapsed_ns();
}

void whole_program(benchmark::State& state)
{
    if (!have_command("faketime")) {
        state.SkipWithError("faketime is not installed");
        return;
    }
    // The blank start-up frame, then FRAMES frames; the program ends when head goes away.
    const std::string command = frozen_clock(SEED, ATTRACTOR_BIN) + " < /dev/null | head -c " +
                                std::to_string((FRAMES + 1) * PBM_IMAGE_BYTES) + " > /dev/null";
    const auto run = std::make_unique<CoreRun>();
    double core_ns = 0;
    double program_ns = 0;
    double pipeline_cpu_ns = 0;
    // Both halves run where the scheduler puts them, so that a pinned CPU shared with another job
    // cannot slow one half only.
    const AnyCpu anywhere;
    for (auto _ : state) {
        core_ns += core_alone_ns(*run);
        const double cpu_before = children_cpu_ns();
        const LoopClock clock;
        if (run_bash(command) != 0) {
            state.SkipWithError("the program's pipeline failed");
            return;
        }
        const double ns = clock.elapsed_ns();
        pipeline_cpu_ns += children_cpu_ns() - cpu_before;
        program_ns += ns;
        state.SetIterationTime(ns * 1e-9);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program_ns / iterations * 1e-6;
    state.counters["core_ms"] = core_ns / iterations * 1e-6;
    state.counters["x_core"] = program_ns / core_ns;
    state.counters["cpu_x_core"] = pipeline_cpu_ns / core_ns;  // every process of the pipeline, head included
    state.counters["frames"] = FRAMES;
}

}  // namespace

void register_program_benchmarks()
{
    with_min(benchmark::RegisterBenchmark("program/stream_pipeline", whole_program)->UseManualTime()->Unit(benchmark::kMillisecond));
}
