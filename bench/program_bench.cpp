// The whole program with its image stream, as a user runs it (`attractor < /dev/null | head -c …`, clock
// frozen for a fixed seed, every process from start to exit), against the core alone drawing the same frames
// in this process. Both are timed in each iteration, so the ratio compares runs made side by side.
// program/stream_startup: from the program's start to the first image's bytes in the pipe, the dynamic
// loader's mapping of its libraries included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <string>
#include "bench/benchmarks.h"
#include "bench/compared_programs.h"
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

void whole_program(benchmark::State& state, const std::string& program)
{
    if (!have_command("faketime")) {
        state.SkipWithError("faketime is not installed");
        return;
    }
    // The blank start-up frame, then FRAMES frames; the program ends when head goes away.
    const std::string command = frozen_clock(SEED, program) + " < /dev/null | head -c " +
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

// Nanoseconds from posix_spawn to the first byte of the blank start-up frame; the program then ends on the
// closed pipe. Negative when it could not be run.
double first_image_ns(const std::string& program)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    char* const environment[] = {nullptr};
    const LoopClock clock;
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environment) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    char byte = 0;
    const double ns = spawned && read(pipe_ends[0], &byte, 1) == 1 ? clock.elapsed_ns() : -1;
    close(pipe_ends[0]);
    if (spawned)
        waitpid(pid, nullptr, 0);
    return ns;
}

void stream_startup(benchmark::State& state, const std::string& program)
{
    for (auto _ : state) {
        const double ns = first_image_ns(program);
        if (ns < 0) {
            state.SkipWithError("the program could not be run");
            return;
        }
        state.SetIterationTime(ns * 1e-9);
    }
}

}  // namespace

void register_program_benchmarks()
{
    for (const ComparedProgram& program : compared_programs()) {
        with_min(benchmark::RegisterBenchmark(compared_name("program/stream_startup", program).c_str(), stream_startup, program.path)
                     ->UseManualTime()
                     ->Unit(benchmark::kMicrosecond));
        with_min(benchmark::RegisterBenchmark(compared_name("program/stream_pipeline", program).c_str(), whole_program, program.path)
                     ->UseManualTime()
                     ->Unit(benchmark::kMillisecond));
    }
}
