// The image-stream display's present_frame on a real frame: the inversion into the PBM image and its
// write by the display's own thread, once to /dev/null (the display's own work and one system call) and
// once into a pipe that a thread of this process drains (what writing to a reader such as head or ffmpeg
// costs). Each is a stream of frames, timed until the last image is written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>
#include "bench/benchmarks.h"
#include "bench/core_run.h"
#include "bench/figures.h"
#include "platform/linux/stream_display.h"
#include "platform/platform.h"
#include "tests/support/pbm_stream.h"

namespace {

constexpr uint16_t SEED = 2026;
constexpr int FRAME = 300;

// Standard output goes to `target` while it lives; the reporter's pending text is written out first.
class OutputTo {
public:
    explicit OutputTo(int target) : saved_(dup(1))
    {
        std::cout.flush();
        std::fflush(stdout);
        dup2(target, 1);
    }
    ~OutputTo()
    {
        dup2(saved_, 1);
        close(saved_);
    }
    OutputTo(const OutputTo&) = delete;
    OutputTo& operator=(const OutputTo&) = delete;

private:
    int saved_;
};

std::unique_ptr<FrameBuffer> drawn_frame()
{
    const auto run = std::make_unique<CoreRun>();
    start_core_run(*run, SEED);
    auto frame = std::make_unique<FrameBuffer>();
    for (int i = 0; i < FRAME; ++i)
        core_frame(*run, frame.get());
    return frame;
}

void presents_into(benchmark::State& state, int target)
{
    const auto frame = drawn_frame();
    use_display(open_image_stream());
    double ns = 0;
    {
        const OutputTo output(target);
        const LoopClock clock;
        for (auto _ : state)
            present_frame(*frame);
        // The display's thread writes the last images out, so the time is the whole stream's.
        restore_text_mode();
        ns = clock.elapsed_ns();
    }
    const double per_frame = ns / static_cast<double>(state.iterations());
    state.counters["ns/frame"] = per_frame;
    report_ratio(state, "x_core_frame", per_frame, figures().core_ns_per_frame);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PBM_IMAGE_BYTES));
}

void present_to_null(benchmark::State& state)
{
    const int null = open("/dev/null", O_WRONLY);
    presents_into(state, null);
    close(null);
}

void present_to_pipe(benchmark::State& state)
{
    int ends[2];
    if (pipe(ends) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    std::thread reader([read_end = ends[0]] {
        static char sink[1 << 16];
        while (read(read_end, sink, sizeof sink) > 0) {
        }
        close(read_end);
    });
    presents_into(state, ends[1]);
    close(ends[1]);
    reader.join();
}

}  // namespace

void register_stream_benchmarks()
{
    with_min(benchmark::RegisterBenchmark("stream/present_frame/dev_null", present_to_null)->Unit(benchmark::kMicrosecond));
    with_min(benchmark::RegisterBenchmark("stream/present_frame/pipe", present_to_pipe)->Unit(benchmark::kMicrosecond));
}
