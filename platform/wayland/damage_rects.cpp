// A frame has at most 600 runs of tiles (every other tile of every row changed), and each join of two
// rectangles scans the list once, so the worst case is a few hundred thousand steps, a fraction of a
// millisecond. The animation's points lie in one figure, whose changed tiles make about a dozen rectangles.
#include "platform/wayland/damage_rects.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Tiles, first inclusive, end exclusive.
struct TileRect {
    int left, top, right, bottom;
};

constexpr int MOST_RUNS_IN_A_TILE_ROW = (TILE_COLUMNS + 1) / 2;
constexpr int MOST_TILE_RECTS = TILE_ROWS * MOST_RUNS_IN_A_TILE_ROW;
constexpr int TILE_BYTES = DAMAGE_TILE / 8;

int64_t area(const TileRect& rect)
{
    return int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
}

TileRect bounding(const TileRect& a, const TileRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Runs across each row of tiles, each made taller by the same run in the row below; in order of their
// top rows, then their left columns.
int find_tile_rects(const ChangedTiles& changed, TileRect* rects)
{
    int count = 0;
    // The rectangles reaching the row above, left to right, and those reaching this one.
    int above[MOST_RUNS_IN_A_TILE_ROW], reaching[MOST_RUNS_IN_A_TILE_ROW];
    int above_count = 0;
    for (int row = 0; row < TILE_ROWS; ++row) {
        int reaching_count = 0, next_above = 0;
        for (int column = 0; column < TILE_COLUMNS;) {
            if (!changed.tiles[row][column]) {
                ++column;
                continue;
            }
            const int left = column;
            while (column < TILE_COLUMNS && changed.tiles[row][column])
                ++column;
            while (next_above < above_count && rects[above[next_above]].left < left)
                ++next_above;
            int index = count;
            if (next_above < above_count && rects[above[next_above]].left == left && rects[above[next_above]].right == column)
                index = above[next_above];
            else
                rects[count++] = {left, row, column, row};
            rects[index].bottom = row + 1;
            reaching[reaching_count++] = index;
        }
        std::copy(reaching, reaching + reaching_count, above);
        above_count = reaching_count;
    }
    return count;
}

void join_cheapest_neighbours(TileRect* rects, int& count)
{
    int cheapest = 0;
    int64_t cheapest_added = INT64_MAX;
    for (int i = 0; i + 1 < count; ++i) {
        const int64_t added = area(bounding(rects[i], rects[i + 1])) - area(rects[i]) - area(rects[i + 1]);
        if (added < cheapest_added) {
            cheapest_added = added;
            cheapest = i;
        }
    }
    rects[cheapest] = bounding(rects[cheapest], rects[cheapest + 1]);
    std::memmove(rects + cheapest + 1, rects + cheapest + 2, sizeof(TileRect) * static_cast<size_t>(count - cheapest - 2));
    --count;
}

// The differing bits of each tile's rows gathered across the row of tiles, then looked at a tile at a time.
void find_changed_tiles(const FrameBuffer& before, const FrameBuffer& after, ChangedTiles& changed)
{
    for (int row = 0; row < TILE_ROWS; ++row) {
        uint8_t differs[FRAME_STRIDE] = {};
        for (int line = row * DAMAGE_TILE; line < (row + 1) * DAMAGE_TILE; ++line) {
            const int offset = line * FRAME_STRIDE;
            for (int at = 0; at < FRAME_STRIDE; ++at)
                differs[at] = static_cast<uint8_t>(differs[at] | (before.bytes[offset + at] ^ after.bytes[offset + at]));
        }
        for (int column = 0; column < TILE_COLUMNS; ++column) {
            uint8_t any = 0;
            for (int at = column * TILE_BYTES; at < (column + 1) * TILE_BYTES; ++at)
                any = static_cast<uint8_t>(any | differs[at]);
            changed.tiles[row][column] = any != 0;
        }
    }
}

}  // namespace

void find_damage_rects(const ScreenLayout& layout, const ChangedTiles& changed, DamageRects& damage)
{
    TileRect rects[MOST_TILE_RECTS];
    int count = find_tile_rects(changed, rects);
    while (count > MOST_DAMAGE_RECTS)
        join_cheapest_neighbours(rects, count);
    damage.count = 0;
    for (int i = 0; i < count; ++i) {
        const int x = layout.column_edge[rects[i].left * DAMAGE_TILE];
        const int y = layout.row_edge[rects[i].top * DAMAGE_TILE];
        const int width = layout.column_edge[rects[i].right * DAMAGE_TILE] - x;
        const int height = layout.row_edge[rects[i].bottom * DAMAGE_TILE] - y;
        if (width > 0 && height > 0)
            damage.rects[damage.count++] = {x, y, width, height};
    }
}

void forget_damage(DamageHistory& history)
{
    clear(history.last_frame);
}

void damage_for_commit(DamageHistory& history, const ScreenLayout& layout, const FrameBuffer& frame, bool whole, DamageRects& damage)
{
    if (whole) {
        damage.count = 1;
        damage.rects[0] = {0, 0, layout.screen_width, layout.screen_height};
    } else {
        ChangedTiles changes;
        find_changed_tiles(history.last_frame, frame, changes);
        find_damage_rects(layout, changes, damage);
    }
    history.last_frame = frame;
}
