// The program's entry procedure: start-up, the frame loop and shutdown, written once against the
// platform seam (platform/platform.h). Each platform's main() calls it once.
#pragma once
#include "animation/frame_buffer.h"
#include "animation/map_set.h"
#include "animation/plotter.h"
#include "animation/random.h"

void run_animation();

// Everything a run keeps from frame to frame; made once, before the first frame.
struct AnimationState {
    FrameBuffer buffer;
    ChoiceSequence choices;
    Channels channels;
    Rand15 generator;
    float zoom;
    Point point;
};

// The two halves of run_animation between taking the display and giving it back, for tests that
// start from a state of their own. begin_run: the blank frame, the seed from the clock, every draw.
void begin_run(AnimationState& state);
// Frames until a key is waiting; a run whose angles can no longer move begins again meanwhile.
void run_frames(AnimationState& state);
