// What a commit tells the compositor it must take again: bands of whole picture rows around the frame
// rows that changed, few enough that a compositor with a GPU uploads little and pays little per rectangle.
#pragma once
#include "animation/frame_buffer.h"
#include "platform/shared/screen_changes.h"

constexpr int MOST_BANDS = 4;

// Which frame rows differ between two frames.
struct ChangedRows {
    bool rows[FRAME_HEIGHT];
};

struct DamageBands {
    int count;
    ScreenRect rects[MOST_BANDS];
};

// Screen rectangles, as wide as the picture, covering the screen rows of every changed frame row: each
// run of changed rows is a band, and where there are more runs than MOST_BANDS, those with the
// narrowest gaps between them are joined.
void find_damage_bands(const ScreenLayout& layout, const ChangedRows& changed, DamageBands& bands);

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
void damage_for_commit(DamageHistory& history, const ScreenLayout& layout, const FrameBuffer& frame, bool whole, DamageBands& bands);
