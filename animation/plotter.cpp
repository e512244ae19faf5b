// The per-point loop of the chaos game. It runs up to 24,999 times a frame, so the maps and the point
// are held in locals: the pixel writes through uint8_t could otherwise alias them and force reloads.
#include "animation/plotter.h"

void fill_choices(Rand15& generator, ChoiceSequence& choices)
{
    for (uint8_t& entry : choices.entry)
        entry = static_cast<uint8_t>(pick(generator, 3));
}

PlotCounts plot_frame(const MapSet& maps, const ChoiceSequence& choices, Point& point, FrameBuffer& frame)
{
    const AffineMap local[3] = {maps.map[0], maps.map[1], maps.map[2]};
    const uint8_t* next_choice = choices.entry;
    Point p = point;
    int plotted = 1;
    int iterations = 1;
    while (plotted < PLOT_LIMIT && iterations < ITERATION_LIMIT) {
        p = apply_map(local[*next_choice++], p);
        if (inside_window(p)) {
            set_pixel(frame, static_cast<unsigned>(p.x + 320), static_cast<unsigned>(p.y + 240));
            ++plotted;
        }
        ++iterations;
    }
    point = p;
    return {static_cast<int16_t>(plotted), static_cast<int16_t>(iterations)};
}
