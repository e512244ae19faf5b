// Owns every piece of the program's state and runs the frames in their fixed order until a key is waiting.
// Start reading here: each frame is compute_maps, advance_channels, render_frame, regulate_zoom, present.
#include "animation/animation.h"
#include "animation/frame_buffer.h"
#include "animation/map_set.h"
#include "animation/plotter.h"
#include "animation/random.h"
#include "platform/platform.h"

namespace {

// All storage is made once, before the first frame; static so that a small stack suffices.
struct AnimationState {
    FrameBuffer buffer;
    ChoiceSequence choices;
    Channels channels;
    Rand15 generator;
    float zoom;
    Point point;
};

AnimationState state;

}  // namespace

void run_animation()
{
    enter_graphics_mode();
    clear(state.buffer);
    present_frame(state.buffer);
    seed_rand15(state.generator, clock_seconds());
    fill_choices(state.generator, state.choices);
    init_channels(state.generator, state.channels);
    state.zoom = ZOOM_START;
    state.point = {10, 10};

    for (;;) {
        const MapSet maps = compute_maps(state.channels, state.zoom);
        advance_channels(state.channels);
        const bool missed = render_frame(maps, state.choices, state.point, state.buffer);
        regulate_zoom(state.zoom, missed);
        present_frame(state.buffer);
        clear(state.buffer);
        if (key_waiting())
            break;
    }
    restore_text_mode();
}
