// The damage of a commit: rectangles over the tiles changed since the commit before, at most
// MOST_DAMAGE_RECTS of them, enough for a compositor that takes only the damage to show each frame, and
// far less than the picture on the animation's frames.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <vector>
#include "platform/wayland/damage_rects.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/reference.h"
#include "tests/support/screen_frame.h"

namespace {

// Bars of 160 pixels left and right; frame pixel (c, r) is screen pixels 2c and 2c + 1 across, 2r and
// 2r + 1 down, so a tile is 2 * DAMAGE_TILE screen pixels a side.
constexpr int SCREEN_WIDTH = 1600, SCREEN_HEIGHT = 960;
constexpr int PICTURE_X = 160, TILE_SIDE = 2 * DAMAGE_TILE;

ScreenLayout layout()
{
    ScreenLayout made;
    lay_out_screen(made, SCREEN_WIDTH, SCREEN_HEIGHT);
    return made;
}

// Tile columns left to right and rows top to bottom, ends exclusive, as one rectangle.
ScreenRect tiles(int left, int top, int right, int bottom)
{
    return {PICTURE_X + left * TILE_SIDE, top * TILE_SIDE, (right - left) * TILE_SIDE, (bottom - top) * TILE_SIDE};
}

std::vector<ScreenRect> listed(const DamageRects& bands)
{
    return {bands.rects, bands.rects + bands.count};
}

void expect_bands(const DamageRects& bands, const std::vector<ScreenRect>& expected)
{
    const std::vector<ScreenRect> found = listed(bands);
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].x, expected[i].x);
        EXPECT_EQ(found[i].y, expected[i].y);
        EXPECT_EQ(found[i].width, expected[i].width);
        EXPECT_EQ(found[i].height, expected[i].height);
    }
}

struct Tile {
    int column, row;
};

ChangedTiles changed(const std::vector<Tile>& list)
{
    ChangedTiles made{};
    for (const Tile& tile : list)
        made.tiles[tile.row][tile.column] = true;
    return made;
}

std::vector<Tile> all_tiles()
{
    std::vector<Tile> all;
    for (int row = 0; row < TILE_ROWS; ++row)
        for (int column = 0; column < TILE_COLUMNS; ++column)
            all.push_back({column, row});
    return all;
}

// Tiles on even columns of the first and the last row of tiles: one more run than rectangles allowed.
std::vector<Tile> one_run_too_many()
{
    std::vector<Tile> list;
    for (int column = 0; column < TILE_COLUMNS && static_cast<int>(list.size()) < MOST_DAMAGE_RECTS + 1; column += 2)
        list.push_back({column, 0});
    for (int column = 0; static_cast<int>(list.size()) < MOST_DAMAGE_RECTS + 1; column += 2)
        list.push_back({column, TILE_ROWS - 1});
    return list;
}

// The rectangles of one_run_too_many: its first two runs joined, the two cheapest neighbours.
std::vector<ScreenRect> one_run_too_many_joined()
{
    std::vector<ScreenRect> rects = {tiles(0, 0, 3, 1)};
    const std::vector<Tile> list = one_run_too_many();
    for (size_t i = 2; i < list.size(); ++i)
        rects.push_back(tiles(list[i].column, list[i].row, list[i].column + 1, list[i].row + 1));
    return rects;
}

struct TilesCase {
    const char* what;
    std::vector<Tile> changed_tiles;
    std::vector<ScreenRect> rects;
};

TEST(DamageRects, CoverTheChangedTilesInAtMostTheAllowedNumberOfRectangles)
{
    static_assert(TILE_COLUMNS >= 8 && TILE_ROWS >= 8 && MOST_DAMAGE_RECTS >= 4, "the cases below need room");
    const ScreenLayout screen = layout();
    const TilesCase cases[] = {
        {"no change", {}, {}},
        {"one tile", {{3, 4}}, {tiles(3, 4, 4, 5)}},
        {"a run across a row", {{3, 4}, {4, 4}, {5, 4}}, {tiles(3, 4, 6, 5)}},
        {"two runs in a row", {{1, 4}, {5, 4}, {6, 4}}, {tiles(1, 4, 2, 5), tiles(5, 4, 7, 5)}},
        {"a block", {{3, 4}, {4, 4}, {3, 5}, {4, 5}, {3, 6}, {4, 6}}, {tiles(3, 4, 5, 7)}},
        {"a block beside a taller one", {{1, 2}, {5, 2}, {1, 3}, {5, 3}, {5, 4}}, {tiles(1, 2, 2, 4), tiles(5, 2, 6, 5)}},
        {"runs not alike, one over the other", {{3, 4}, {4, 4}, {5, 4}, {3, 5}}, {tiles(3, 4, 6, 5), tiles(3, 5, 4, 6)}},
        {"every tile", all_tiles(), {tiles(0, 0, TILE_COLUMNS, TILE_ROWS)}},
        {"one run too many", one_run_too_many(), one_run_too_many_joined()},
    };
    for (const TilesCase& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRects bands;
        find_damage_rects(screen, changed(c.changed_tiles), bands);
        expect_bands(bands, c.rects);
    }
}

TEST(DamageRects, EveryOtherTileChangedIsCoveredByTheMostRectangles)
{
    const ScreenLayout screen = layout();
    ChangedTiles changes{};
    for (int row = 0; row < TILE_ROWS; ++row)
        for (int column = row % 2; column < TILE_COLUMNS; column += 2)
            changes.tiles[row][column] = true;
    DamageRects bands;
    find_damage_rects(screen, changes, bands);
    ASSERT_EQ(bands.count, MOST_DAMAGE_RECTS);
    for (int row = 0; row < TILE_ROWS; ++row)
        for (int column = row % 2; column < TILE_COLUMNS; column += 2) {
            const ScreenRect tile = tiles(column, row, column + 1, row + 1);
            bool covered = false;
            for (const ScreenRect& rect : listed(bands))
                covered = covered || (rect.x <= tile.x && rect.y <= tile.y && tile.x + tile.width <= rect.x + rect.width &&
                                      tile.y + tile.height <= rect.y + rect.height);
            EXPECT_TRUE(covered) << "tile " << column << ", " << row;
        }
}

// A frame whose lit pixels are the first of each of the rows of tiles `lit_tile_rows`.
FrameBuffer frame_lit(const std::vector<int>& lit_tile_rows)
{
    FrameBuffer frame;
    clear(frame);
    for (const int row : lit_tile_rows)
        frame.bytes[row * DAMAGE_TILE * FRAME_STRIDE] = 0x80;
    return frame;
}

struct Commit {
    const char* what;
    std::vector<int> lit_tile_rows;
    bool whole;
    std::vector<ScreenRect> bands;
};

TEST(DamageRects, EachCommitCoversTheChangesSinceTheCommitBefore)
{
    const ScreenLayout screen = layout();
    const Commit commits[] = {
        {"new buffers", {1}, true, {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}}},
        {"a tile lit", {1, 3}, false, {tiles(0, 3, 1, 4)}},
        {"another tile lit", {1, 3, 6}, false, {tiles(0, 6, 1, 7)}},
        {"no change", {1, 3, 6}, false, {}},
        {"a tile put out", {3, 6}, false, {tiles(0, 1, 1, 2)}},
        {"new buffers again", {3, 6}, true, {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}}},
        {"after them only what changed", {3, 6, 9}, false, {tiles(0, 9, 1, 10)}},
    };
    DamageHistory history;
    forget_damage(history);
    for (const Commit& commit : commits) {
        SCOPED_TRACE(commit.what);
        DamageRects bands;
        damage_for_commit(history, screen, frame_lit(commit.lit_tile_rows), commit.whole, bands);
        expect_bands(bands, commit.bands);
    }
}

// A screen of the given size painted with a frame as nearest-neighbour scaling shows it, letterboxed:
// what a buffer holds once it is drawn, whichever frame it showed before.
struct Painting {
    int width, height;
    std::vector<bool> lit;
};

Painting painted(const FrameBuffer& frame, int width, int height)
{
    const Viewport view = letterbox(width, height);
    Painting painting{width, height, std::vector<bool>(static_cast<size_t>(width) * static_cast<size_t>(height), false)};
    for (int y = view.y; y < view.y + view.height; ++y)
        for (int x = view.x; x < view.x + view.width; ++x) {
            const auto column = static_cast<int>((2 * int64_t{x - view.x} + 1) * FRAME_WIDTH / (2 * int64_t{view.width}));
            const auto row = static_cast<int>((2 * int64_t{y - view.y} + 1) * FRAME_HEIGHT / (2 * int64_t{view.height}));
            painting.lit[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel_lit(frame, column, row);
        }
    return painting;
}

// A compositor that takes from each committed buffer only the damaged pixels must show every committed
// frame exactly. Real frames, on screens wider and narrower than 4:3 and one smaller than the frame. The
// damage after the first commit must also stay well short of the picture: the animation changes a point
// here and there on almost every row, which bands of whole rows cover with about two thirds of the
// picture, and the tiles of these frames with 34 %.
TEST(DamageRects, ACompositorTakingOnlyTheDamageShowsEveryFrameOfARealRun)
{
    constexpr int FIRST_FRAME = 300, COMMITS = 40;
    constexpr double MOST_DAMAGED_SHARE = 0.4;
    constexpr int SIZES[][2] = {{1366, 768}, {1000, 1000}, {1920, 1080}, {400, 300}, {333, 211}};
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, 2026);
    for (int frame = 1; frame < FIRST_FRAME; ++frame)
        step(*run);
    std::vector<FrameBuffer> frames;
    for (int commit = 0; commit < COMMITS; ++commit) {
        step(*run);
        frames.push_back(run->buffer);
    }
    for (const auto& size : SIZES) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        auto screen = std::make_unique<ScreenLayout>();
        lay_out_screen(*screen, size[0], size[1]);
        DamageHistory history;
        forget_damage(history);
        // What the compositor shows; nothing is known of it before the first commit.
        std::vector<int> shown(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]), -1);
        // The last commit that damaged each screen pixel, so overlapping rectangles count once.
        std::vector<size_t> damaged_by(shown.size(), SIZE_MAX);
        double damaged_after_the_first = 0;
        for (size_t commit = 0; commit < frames.size(); ++commit) {
            DamageRects bands;
            damage_for_commit(history, *screen, frames[commit], commit == 0, bands);
            const Painting buffer = painted(frames[commit], size[0], size[1]);
            for (const ScreenRect& rect : listed(bands)) {
                ASSERT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= size[0] &&
                            rect.y + rect.height <= size[1])
                    << "commit " << commit << ": a rectangle off the screen or empty";
                for (int y = rect.y; y < rect.y + rect.height; ++y)
                    for (int x = rect.x; x < rect.x + rect.width; ++x) {
                        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(size[0]) + static_cast<size_t>(x);
                        shown[at] = buffer.lit[at] ? 1 : 0;
                        if (commit > 0 && damaged_by[at] != commit)
                            ++damaged_after_the_first;
                        damaged_by[at] = commit;
                    }
            }
            size_t wrong = 0;
            for (size_t at = 0; at < shown.size(); ++at)
                if (shown[at] != (buffer.lit[at] ? 1 : 0))
                    ++wrong;
            ASSERT_EQ(wrong, 0u) << "screen pixels not as committed after commit " << commit;
        }
        const double picture = static_cast<double>(screen->picture.width) * screen->picture.height;
        EXPECT_LE(damaged_after_the_first / (picture * (COMMITS - 1)), MOST_DAMAGED_SHARE) << "of the picture damaged a commit";
    }
}

TEST(DamageRects, ForgettingTheHistoryStartsAfresh)
{
    const ScreenLayout screen = layout();
    DamageHistory history;
    forget_damage(history);
    DamageRects bands;
    damage_for_commit(history, screen, frame_lit({5}), true, bands);
    damage_for_commit(history, screen, frame_lit({5}), false, bands);
    forget_damage(history);
    damage_for_commit(history, screen, frame_lit({5}), false, bands);
    expect_bands(bands, {tiles(0, 5, 1, 6)});
}

}  // namespace
