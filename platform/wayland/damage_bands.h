// What a commit tells the compositor it must take again: bands of whole picture rows around the frame
// rows that changed, few enough that a compositor with a GPU uploads little and pays little per rectangle.
#pragma once
#include "animation/frame_buffer.h"
#include "platform/screen_changes.h"

constexpr int MOST_BANDS = 4;

// Which frame rows differ between two frames.
struct ChangedRows {
    bool rows[FRAME_HEIGHT];
};

void find_changed_rows(const FrameBuffer& before, const FrameBuffer& after, ChangedRows& changed);
// Rows changed in either.
void add_changed_rows(ChangedRows& into, const ChangedRows& more);

struct DamageBands {
    int count;
    ScreenRect rects[MOST_BANDS];
};

// Screen rectangles, as wide as the picture, covering the screen rows of every changed frame row: each
// run of changed rows is a band, and where there are more runs than MOST_BANDS, those with the
// narrowest gaps between them are joined.
void find_damage_bands(const ScreenLayout& layout, const ChangedRows& changed, DamageBands& bands);
