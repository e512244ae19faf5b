// The frame loop's work without its display: what the program does per frame, less present_frame and key_waiting.
#include "bench/core_run.h"
#include "animation/random.h"

void start_core_run(CoreRun& run, uint16_t seed)
{
    Rand15 generator;
    seed_rand15(generator, seed);
    fill_choices(generator, run.choices);
    init_channels(generator, run.channels);
    run.zoom = ZOOM_START;
    run.point = {10, 10};
    clear(run.buffer);
}

int core_frame(CoreRun& run, FrameBuffer* drawn)
{
    const MapSet maps = compute_maps(run.channels, run.zoom);
    advance_channels(run.channels);
    // render_frame's own body, so the count of maps applied is at hand.
    const PlotCounts counts = plot_frame(maps, run.choices, run.point, run.buffer);
    regulate_zoom(run.zoom, counts.iterations > counts.plotted);
    if (drawn != nullptr)
        *drawn = run.buffer;
    clear(run.buffer);
    return counts.iterations - 1;
}
