// What a commit tells the compositor it must take again: rectangles over the tiles of the frame that
// changed, few enough that a compositor pays little per rectangle and keeps them apart when it gathers a
// few frames' damage, yet close enough around the animation's scattered points that it copies a fraction
// of the picture.
#pragma once
#include "animation/frame_buffer.h"
#include "platform/shared/screen_changes.h"

// Frame pixels a tile's side; the frame's width and height are whole multiples of it.
constexpr int DAMAGE_TILE = 16;
constexpr int TILE_COLUMNS = FRAME_WIDTH / DAMAGE_TILE;
constexpr int TILE_ROWS = FRAME_HEIGHT / DAMAGE_TILE;
static_assert(TILE_COLUMNS * DAMAGE_TILE == FRAME_WIDTH && TILE_ROWS * DAMAGE_TILE == FRAME_HEIGHT && DAMAGE_TILE % 8 == 0);
// wlroots gathers the damage of the frames a buffer of its output missed and draws the bounding box
// instead once that has more than 20 rectangles. Two frames of this many seldom get there, though a
// region may cut rectangles that overlap in part into more.
constexpr int MOST_DAMAGE_RECTS = 10;

// Which tiles differ between two frames.
struct ChangedTiles {
    bool tiles[TILE_ROWS][TILE_COLUMNS];
};

// The damage of one commit, in screen pixels.
struct DamageRects {
    int count;
    ScreenRect rects[MOST_DAMAGE_RECTS];
};

// Screen rectangles covering the screen pixels of every changed tile: each run of changed tiles across
// a row of tiles is a rectangle, one in the row below with the same columns makes it taller, and where
// there are more than MOST_DAMAGE_RECTS, the two next to each other (in order from the top, then the left)
// whose bounding box adds the least area are joined into it.
void find_damage_rects(const ScreenLayout& layout, const ChangedTiles& changed, DamageRects& damage);

// The commits so far. A commit's damage is where its buffer differs from the one committed before it,
// which showed the frame before: one frame's changes, although the buffer drawn (two take turns) was
// brought up from the frame of two commits before. That is the buffer's own repair, not the compositor's.
struct DamageHistory {
    FrameBuffer last_frame;
};

// No commits so far, as when the window opens.
void forget_damage(DamageHistory& history);
// The damage of committing `frame` on a screen laid out as `layout`. `whole` when the buffer is new:
// then the whole screen.
void damage_for_commit(DamageHistory& history, const ScreenLayout& layout, const FrameBuffer& frame, bool whole, DamageRects& damage);
