// The core as the benchmarks drive it: the program's start-up state for a seed, and frames drawn in the
// frame loop's order, without presenting them.
#pragma once
#include <cstdint>
#include "animation/frame_buffer.h"
#include "animation/map_set.h"
#include "animation/plotter.h"

struct CoreRun {
    ChoiceSequence choices;
    Channels channels;
    float zoom;
    Point point;
    FrameBuffer buffer;
};

void start_core_run(CoreRun& run, uint16_t seed);

// compute_maps, advance_channels, render_frame, regulate_zoom, then the clear the loop does after presenting.
// The frame is left in run.buffer until that clear; `drawn` sees it first. Returns the maps applied.
int core_frame(CoreRun& run, FrameBuffer* drawn = nullptr);
