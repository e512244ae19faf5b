// The program's start-up and frames stepped one at a time with the core's own operations, so tests can
// look at every frame's maps, counts, point and pixels, formatted as the golden traces print them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "animation/frame_buffer.h"
#include "animation/map_set.h"
#include "animation/plotter.h"
#include "animation/random.h"

struct ReferenceRun {
    Rand15 generator;
    ChoiceSequence choices;
    Channels channels;
    float zoom;
    Point point;
    FrameBuffer buffer;  // the last frame drawn
    int frame;           // frames drawn so far
};

struct FrameRecord {
    int frame;
    float zoom;  // the zoom the maps were made with
    MapSet maps;
    PlotCounts counts;
    bool missed;
    Point point;  // after the frame
    uint32_t crc;
};

void start_run(ReferenceRun& run, uint16_t seed);
// Draws the next frame into a cleared run.buffer and adjusts the zoom, as the frame loop does.
FrameRecord step(ReferenceRun& run);

// CRC-32 of the blank start-up frame, then of each of the first `frames` frames of a run.
std::vector<uint32_t> frame_crcs(uint16_t seed, int frames);

std::string trace_line(const FrameRecord& record);
std::vector<std::string> init_lines(const ReferenceRun& run);
