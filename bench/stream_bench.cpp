// The image-stream display's present_frame on a real frame: the inversion into the PBM image and its
// write, here to /dev/null, so what is timed is the display's own work and one system call, not a reader.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include "bench/benchmarks.h"
#include "bench/core_run.h"
#include "bench/figures.h"
#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t SEED = 2026;
constexpr int FRAME = 300;
constexpr int IMAGE_BYTES = 11 + FRAME_BYTES;  // "P4\n640 480\n" and the pixels

// Standard output goes to /dev/null while it lives; the reporter's pending text is written out first.
class OutputToNull {
public:
    OutputToNull() : saved_(dup(1))
    {
        std::cout.flush();
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~OutputToNull()
    {
        dup2(saved_, 1);
        close(saved_);
    }
    OutputToNull(const OutputToNull&) = delete;
    OutputToNull& operator=(const OutputToNull&) = delete;

private:
    int saved_;
};

void stream_present_frame(benchmark::State& state)
{
    const auto run = std::make_unique<CoreRun>();
    start_core_run(*run, SEED);
    const auto frame = std::make_unique<FrameBuffer>();
    for (int i = 0; i < FRAME; ++i)
        core_frame(*run, frame.get());
    chosen_display = Display::stream;
    double ns = 0;
    {
        const OutputToNull output;
        const LoopClock clock;
        for (auto _ : state)
            present_frame(*frame);
        ns = clock.elapsed_ns();
    }
    const double per_frame = ns / static_cast<double>(state.iterations());
    state.counters["ns/frame"] = per_frame;
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * IMAGE_BYTES);
}

}  // namespace

void register_stream_benchmarks()
{
    benchmark::RegisterBenchmark("stream/present_frame", stream_present_frame)->Unit(benchmark::kMicrosecond);
}
