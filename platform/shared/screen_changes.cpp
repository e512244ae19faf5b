// Rows are compared whole; only rows with a difference are split into runs, 64 pixels at a time with bit
// counts and few branches, so an unchanged frame costs one pass over its 38,400 bytes.
#include "platform/shared/screen_changes.h"
#include <bit>
#include <cstring>

namespace {

constexpr int WORD_BITS = 64;

using RowMask = uint64_t[FRAME_WORDS_IN_A_ROW];

void add_run(const ScreenLayout& layout, int top, int height, int first, int end, ScreenRect* rects, int& count)
{
    const int x = layout.column_edge[first];
    const int width = layout.column_edge[end] - x;
    if (width > 0)
        rects[count++] = {x, top, width, height};
}

// One rectangle for every run of set bits of a row's mask. A run's first and last bits are found for a
// whole word at once by comparing it with its neighbours, so the loop costs one step per run and the
// branches do not depend on where the runs fall.
void add_runs(const ScreenLayout& layout, int top, int height, const RowMask& mask, ScreenRect* rects, int& count)
{
    constexpr uint64_t TOP_BIT = uint64_t{1} << 63;
    int start = 0;  // the first column of the run that goes on into the next word
    for (int w = 0; w < FRAME_WORDS_IN_A_ROW; ++w) {
        const uint64_t bits = mask[w];
        if (bits == 0)
            continue;
        const uint64_t left = w > 0 ? mask[w - 1] << 63 : 0;
        const uint64_t right = w + 1 < FRAME_WORDS_IN_A_ROW ? mask[w + 1] >> 63 : 0;
        uint64_t firsts = bits & ~(bits >> 1 | left);
        uint64_t lasts = bits & ~(bits << 1 | right);
        const int base = w * WORD_BITS;
        while (lasts != 0) {
            const int last = std::countl_zero(lasts);
            lasts &= ~(TOP_BIT >> last);
            // Firsts and lasts alternate: the next first is this run's unless the run began in an earlier word.
            const int first = std::countl_zero(firsts);
            const bool begins_here = firsts != 0 && first <= last;
            start = begins_here ? base + first : start;
            firsts = begins_here ? firsts & ~(TOP_BIT >> first) : firsts;
            add_run(layout, top, height, start, base + last + 1, rects, count);
        }
        if (firsts != 0)
            start = base + std::countl_zero(firsts);
    }
}

// The first screen pixel whose centre falls in frame pixel `index`: nearest neighbour, as a GPU samples.
int edge(int64_t offset, int64_t span, int index, int parts)
{
    return static_cast<int>(offset + (index * span + parts / 2 - 1) / parts);
}

}  // namespace

void lay_out_screen(ScreenLayout& layout, int screen_width, int screen_height)
{
    const int64_t width = screen_width;
    const int64_t height = screen_height;
    layout.screen_width = screen_width;
    layout.screen_height = screen_height;
    if (width * FRAME_HEIGHT >= height * FRAME_WIDTH) {
        const int64_t scaled = height * FRAME_WIDTH / FRAME_HEIGHT;
        layout.picture = {static_cast<int>((width - scaled) / 2), 0, static_cast<int>(scaled), screen_height};
    } else {
        const int64_t scaled = width * FRAME_HEIGHT / FRAME_WIDTH;
        layout.picture = {0, static_cast<int>((height - scaled) / 2), screen_width, static_cast<int>(scaled)};
    }
    const ScreenRect& picture = layout.picture;
    for (int column = 0; column <= FRAME_WIDTH; ++column)
        layout.column_edge[column] = edge(picture.x, picture.width, column, FRAME_WIDTH);
    for (int row = 0; row <= FRAME_HEIGHT; ++row)
        layout.row_edge[row] = edge(picture.y, picture.height, row, FRAME_HEIGHT);
}

int collect_flips(const ScreenLayout& layout, const FrameBuffer& shown, const FrameBuffer& next, int row, FlipBatch& batch)
{
    batch.count = 0;
    for (; row < FRAME_HEIGHT && batch.count <= FlipBatch::CAPACITY - MOST_RUNS_IN_A_ROW; ++row) {
        const int offset = row * FRAME_STRIDE;
        if (std::memcmp(shown.bytes + offset, next.bytes + offset, FRAME_STRIDE) == 0)
            continue;
        const int top = layout.row_edge[row];
        const int height = layout.row_edge[row + 1] - top;
        if (height == 0)
            continue;
        RowMask changed;
        for (int w = 0; w < FRAME_WORDS_IN_A_ROW; ++w)
            changed[w] = load_frame_word(shown.bytes + offset + 8 * w) ^ load_frame_word(next.bytes + offset + 8 * w);
        add_runs(layout, top, height, changed, batch.rects, batch.count);
    }
    return row;
}
