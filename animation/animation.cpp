// Owns every piece of the program's state and runs the frames in their fixed order until a key is waiting.
// Start reading here: each frame is compute_maps, advance_channels, render_frame, regulate_zoom, present.
#include "animation/animation.h"
#include "platform/platform.h"

namespace {

// Static so that a small stack suffices.
AnimationState state;

}  // namespace

void begin_run(AnimationState& run)
{
    clear(run.buffer);
    present_frame(run.buffer);
    seed_rand15(run.generator, clock_seconds());
    fill_choices(run.generator, run.choices);
    init_channels(run.generator, run.channels);
    run.zoom = ZOOM_START;
    run.point = {10, 10};
}

void run_frames(AnimationState& run)
{
    for (;;) {
        const MapSet maps = compute_maps(run.channels, run.zoom);
        // The phases accumulate in single precision and are never reduced, so after 78 to 117 hours at
        // 60 frames a second a rate is no more than half the spacing of its phase's floats, and the figure
        // would stop turning for good. This frame is still new; the next would repeat a phase, so the
        // run begins again after it. Every frame before is exactly what it always was.
        const bool stalled = channels_stalled(run.channels);
        advance_channels(run.channels);
        const bool missed = render_frame(maps, run.choices, run.point, run.buffer);
        regulate_zoom(run.zoom, missed);
        present_frame(run.buffer);
        clear(run.buffer);
        if (key_waiting())
            return;
        if (stalled)
            begin_run(run);
    }
}

void run_animation()
{
    enter_graphics_mode();
    begin_run(state);
    run_frames(state);
    restore_text_mode();
}
