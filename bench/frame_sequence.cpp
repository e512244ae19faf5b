// The frames are drawn once, before any benchmark times anything.
#include "bench/frame_sequence.h"
#include <memory>
#include "bench/core_run.h"

std::vector<FrameBuffer> frame_sequence(int first, int count)
{
    const auto run = std::make_unique<CoreRun>();
    start_core_run(*run, 2026);
    for (int frame = 1; frame < first; ++frame)
        core_frame(*run);
    std::vector<FrameBuffer> frames(static_cast<size_t>(count));
    for (FrameBuffer& frame : frames)
        core_frame(*run, &frame);
    return frames;
}
