// The whole program with its image stream, as a user runs it (`attractor < /dev/null | head -c …`, clock
// frozen for a fixed seed, both processes from start to exit), against the core alone drawing the same
// frames in this process and against the serial floor for as many map applications. All three are timed
// in each iteration, so the ratios compare runs made side by side. The pipeline is spawned here, as a
// shell would spawn it, so that no shell's own start-up is timed with the program.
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
#include <vector>
#include "bench/benchmarks.h"
#include "bench/compared_programs.h"
#include "bench/core_run.h"
#include "bench/figures.h"
#include "bench/serial_floor.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"

extern char** environ;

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

// The start-up is included, as the program's own is. Adds the maps applied to `applications`.
double core_alone_ns(CoreRun& run, int& applications)
{
    const LoopClock clock;
    start_core_run(run, SEED);
    for (int frame = 0; frame < FRAMES; ++frame)
        applications += core_frame(run);
    benchmark::DoNotOptimize(run.point);
    return clock.elapsed_ns();
}

// The program's environment: this one with libfaketime preloaded and the clock frozen at SEED's time,
// as tests/support/with-clock sets it, "NAME=value" each.
std::vector<std::string> frozen_environment()
{
    std::string preload = std::string("LD_PRELOAD=") + LIBFAKETIME_PATH;
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("LD_PRELOAD=", 0) == 0)
            preload.append(":").append(text, text.find('=') + 1);
        else if (text.rfind("FAKETIME=", 0) != 0 && text.rfind("TZ=", 0) != 0)
            variables.push_back(text);
    }
    variables.push_back(preload);
    variables.push_back("FAKETIME=" + frozen_stamp(SEED));
    variables.push_back("TZ=UTC");
    return variables;
}

// Starts `arguments[0]` (found on PATH) with standard input and output as `actions` set them; 0 when it could not.
pid_t spawn(posix_spawn_file_actions_t& actions, const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

// Whether the process exited with status 0; waits for it.
bool exited_well(pid_t pid)
{
    int status = 0;
    return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `program < /dev/null | head -c BYTES > /dev/null`, the program in `environment` and head in this
// process's: nanoseconds from the program's spawn until both have exited; negative when either failed.
double pipeline_ns(const std::string& program, const std::vector<std::string>& environment, size_t bytes)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t writer;
    posix_spawn_file_actions_init(&writer);
    posix_spawn_file_actions_addopen(&writer, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&writer, ends[1], 1);
    posix_spawn_file_actions_t reader;
    posix_spawn_file_actions_init(&reader);
    posix_spawn_file_actions_adddup2(&reader, ends[0], 0);
    posix_spawn_file_actions_addopen(&reader, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> here;
    for (char** variable = environ; *variable != nullptr; ++variable)
        here.emplace_back(*variable);
    const LoopClock clock;
    const pid_t program_pid = spawn(writer, {program}, environment);
    const pid_t head_pid = spawn(reader, {"head", "-c", std::to_string(bytes)}, here);
    close(ends[0]);
    close(ends[1]);
    const bool program_well = exited_well(program_pid);
    const bool head_well = exited_well(head_pid);
    const double ns = clock.elapsed_ns();
    posix_spawn_file_actions_destroy(&writer);
    posix_spawn_file_actions_destroy(&reader);
    return program_well && head_well ? ns : -1;
}

void whole_program(benchmark::State& state, const std::string& program)
{
    if (std::string(LIBFAKETIME_PATH).empty()) {
        state.SkipWithError("libfaketime is not installed (Debian: faketime)");
        return;
    }
    const std::vector<std::string> environment = frozen_environment();
    // The blank start-up frame, then FRAMES frames; the program ends when head goes away.
    const size_t bytes = (FRAMES + 1) * PBM_IMAGE_BYTES;
    const auto run = std::make_unique<CoreRun>();
    const AffineMap floor_map = unknown_map();
    Point floor_point = {10, 10};
    double core_ns = 0;
    double floor_ns = 0;
    double program_ns = 0;
    double pipeline_cpu_ns = 0;
    // All three run where the scheduler puts them, so that a pinned CPU shared with another job
    // cannot slow one only.
    const AnyCpu anywhere;
    for (auto _ : state) {
        int applications = 0;
        core_ns += core_alone_ns(*run, applications);
        const LoopClock floor_clock;
        floor_point = serial_floor(floor_map, floor_point, applications);
        benchmark::DoNotOptimize(floor_point);
        floor_ns += floor_clock.elapsed_ns();
        const double cpu_before = children_cpu_ns();
        const double ns = pipeline_ns(program, environment, bytes);
        if (ns < 0) {
            state.SkipWithError("the program's pipeline failed");
            return;
        }
        pipeline_cpu_ns += children_cpu_ns() - cpu_before;
        program_ns += ns;
        state.SetIterationTime(ns * 1e-9);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program_ns / iterations * 1e-6;
    state.counters["core_ms"] = core_ns / iterations * 1e-6;
    state.counters["floor_ms"] = floor_ns / iterations * 1e-6;
    state.counters["x_core"] = program_ns / core_ns;
    state.counters["x_floor"] = program_ns / floor_ns;
    state.counters["core_x_floor"] = core_ns / floor_ns;
    state.counters["cpu_x_core"] = pipeline_cpu_ns / core_ns;  // both processes of the pipeline, head included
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
