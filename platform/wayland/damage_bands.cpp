// Runs of rows are joined across the narrowest gap, one gap at a time; a frame has at most 240 runs, so
// the quadratic worst case is a few tens of thousands of steps, and the animation's usual case, changes
// on almost every row, is one run.
#include "platform/wayland/damage_bands.h"
#include <cstring>

namespace {

// Frame rows, first inclusive, end exclusive.
struct Run {
    int first, end;
};

constexpr int MOST_RUNS = (FRAME_HEIGHT + 1) / 2;

int find_runs(const ChangedRows& changed, Run* runs)
{
    int count = 0;
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        if (!changed.rows[row])
            continue;
        if (count > 0 && runs[count - 1].end == row)
            runs[count - 1].end = row + 1;
        else
            runs[count++] = {row, row + 1};
    }
    return count;
}

void join_narrowest_gap(Run* runs, int& count)
{
    int narrowest = 0;
    for (int i = 1; i + 1 < count; ++i)
        if (runs[i + 1].first - runs[i].end < runs[narrowest + 1].first - runs[narrowest].end)
            narrowest = i;
    runs[narrowest].end = runs[narrowest + 1].end;
    std::memmove(runs + narrowest + 1, runs + narrowest + 2, sizeof(Run) * static_cast<size_t>(count - narrowest - 2));
    --count;
}

void find_changed_rows(const FrameBuffer& before, const FrameBuffer& after, ChangedRows& changed)
{
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        changed.rows[row] = std::memcmp(before.bytes + row * FRAME_STRIDE, after.bytes + row * FRAME_STRIDE, FRAME_STRIDE) != 0;
}

}  // namespace

void find_damage_bands(const ScreenLayout& layout, const ChangedRows& changed, DamageBands& bands)
{
    Run runs[MOST_RUNS];
    int count = find_runs(changed, runs);
    while (count > MOST_BANDS)
        join_narrowest_gap(runs, count);
    bands.count = 0;
    for (int i = 0; i < count; ++i) {
        const int top = layout.row_edge[runs[i].first];
        const int height = layout.row_edge[runs[i].end] - top;
        if (height > 0 && layout.picture.width > 0)
            bands.rects[bands.count++] = {layout.picture.x, top, layout.picture.width, height};
    }
}

void forget_damage(DamageHistory& history)
{
    clear(history.last_frame);
}

void damage_for_commit(DamageHistory& history, const ScreenLayout& layout, const FrameBuffer& frame, bool whole, DamageBands& bands)
{
    if (whole) {
        bands.count = 1;
        bands.rects[0] = {0, 0, layout.screen_width, layout.screen_height};
    } else {
        ChangedRows changes;
        find_changed_rows(history.last_frame, frame, changes);
        find_damage_bands(layout, changes, bands);
    }
    history.last_frame = frame;
}
