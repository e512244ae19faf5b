// Runs of rows are joined across the narrowest gap, one gap at a time; a frame has at most 240 runs, so
// the quadratic worst case is a few tens of thousands of steps, and the animation's usual case, changes
// on almost every row, is one run.
#include "platform/wayland/damage_bands.h"
#include <algorithm>
#include <bit>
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

void find_changed_columns(const FrameBuffer& before, const FrameBuffer& after, ChangedColumns& changed)
{
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const uint8_t* old_row = before.bytes + row * FRAME_STRIDE;
        const uint8_t* new_row = after.bytes + row * FRAME_STRIDE;
        int first = 0, last = FRAME_STRIDE - 1;
        while (first < FRAME_STRIDE && old_row[first] == new_row[first])
            ++first;
        while (last > first && old_row[last] == new_row[last])
            --last;
        if (first == FRAME_STRIDE) {
            changed.first[row] = changed.end[row] = 0;
            continue;
        }
        // The leftmost pixel is a byte's high bit.
        changed.first[row] = first * 8 + std::countl_zero(static_cast<uint8_t>(old_row[first] ^ new_row[first]));
        changed.end[row] = last * 8 + 8 - std::countr_zero(static_cast<uint8_t>(old_row[last] ^ new_row[last]));
    }
}

void every_column(ChangedColumns& changed)
{
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        changed.first[row] = 0;
        changed.end[row] = FRAME_WIDTH;
    }
}

bool row_changed(const ChangedColumns& changed, int row)
{
    return changed.first[row] < changed.end[row];
}

void add_changed_columns(ChangedColumns& into, const ChangedColumns& more)
{
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        if (!row_changed(more, row))
            continue;
        const bool had = row_changed(into, row);
        into.first[row] = had ? std::min(into.first[row], more.first[row]) : more.first[row];
        into.end[row] = had ? std::max(into.end[row], more.end[row]) : more.end[row];
    }
}

void find_damage_rows(const ScreenLayout& layout, const ChangedColumns& changed, DamageBands& bands)
{
    bands.count = 0;
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        if (!row_changed(changed, row))
            continue;
        const int left = layout.column_edge[changed.first[row]], top = layout.row_edge[row];
        const ScreenRect rect = {left, top, layout.column_edge[changed.end[row]] - left, layout.row_edge[row + 1] - top};
        if (rect.width > 0 && rect.height > 0)
            bands.rects[bands.count++] = rect;
    }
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
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        history.last_changes.first[row] = history.last_changes.end[row] = 0;
}

void damage_for_commit(DamageHistory& history, const ScreenLayout& layout, const FrameBuffer& frame, bool whole, DamageShape shape,
                       DamageBands& bands)
{
    ChangedColumns changes;
    if (whole) {
        bands.count = 1;
        bands.rects[0] = {0, 0, layout.screen_width, layout.screen_height};
        every_column(changes);
    } else {
        find_changed_columns(history.last_frame, frame, changes);
        ChangedColumns recent = changes;
        add_changed_columns(recent, history.last_changes);
        if (shape == DamageShape::rows) {
            find_damage_rows(layout, recent, bands);
        } else {
            ChangedRows rows;
            for (int row = 0; row < FRAME_HEIGHT; ++row)
                rows.rows[row] = row_changed(recent, row);
            find_damage_bands(layout, rows, bands);
        }
    }
    history.last_frame = frame;
    history.last_changes = changes;
}
