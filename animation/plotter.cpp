// The per-point loop of the chaos game. It runs up to 24,999 times a frame and each step needs the point of
// the one before, so everything else in it must hide beside that chain: the maps and the point are held in
// locals (the pixel writes through uint8_t could otherwise alias them and force reloads), and the common
// step, a position inside, costs one compare of the loop besides the window test and the pixel write.
#include "animation/plotter.h"

void fill_choices(Rand15& generator, ChoiceSequence& choices)
{
    for (uint8_t& entry : choices.entry)
        entry = static_cast<uint8_t>(pick(generator, 3));
}

PlotCounts plot_frame(const MapSet& maps, const ChoiceSequence& choices, Point& point, FrameBuffer& frame)
{
    const AffineMap local[3] = {maps.map[0], maps.map[1], maps.map[2]};
    // Both limits as one end of the choices read: with no position outside the frame ends after
    // PLOT_LIMIT - 1 steps, and each position outside moves that end on by one, up to ITERATION_LIMIT - 1.
    const uint8_t* const first = choices.entry;
    const uint8_t* const last = first + (ITERATION_LIMIT - 1);
    const uint8_t* end = first + (PLOT_LIMIT - 1);
    const uint8_t* next_choice = first;
    Point p = point;
    int outside = 0;
    while (next_choice != end) {
        p = apply_map(local[*next_choice++], p);
        if (inside_window(p)) {
            set_pixel(frame, static_cast<unsigned>(p.x + 320), static_cast<unsigned>(p.y + 240));
        } else {
            ++outside;
            if (end != last)
                ++end;
        }
    }
    point = p;
    const int iterations = static_cast<int>(next_choice - first) + 1;
    return {static_cast<int16_t>(iterations - outside), static_cast<int16_t>(iterations)};
}
