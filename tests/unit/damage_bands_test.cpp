// The damage of a commit: bands of whole picture rows over the changed frame rows, at most MOST_BANDS
// of them, and over two frames' changes, since each buffer is two commits behind.
#include <gtest/gtest.h>
#include <vector>
#include "platform/wayland/damage_bands.h"

namespace {

// Bars of 160 pixels left and right; frame row r is screen rows 2r and 2r + 1.
constexpr int SCREEN_WIDTH = 1600, SCREEN_HEIGHT = 960;
constexpr int PICTURE_X = 160, PICTURE_WIDTH = 1280, ROW_HEIGHT = 2;

ScreenLayout layout()
{
    ScreenLayout made;
    lay_out_screen(made, SCREEN_WIDTH, SCREEN_HEIGHT);
    return made;
}

// Frame rows first to end, end exclusive, as one band.
ScreenRect rows(int first, int end)
{
    return {PICTURE_X, first * ROW_HEIGHT, PICTURE_WIDTH, (end - first) * ROW_HEIGHT};
}

std::vector<ScreenRect> listed(const DamageBands& bands)
{
    return {bands.rects, bands.rects + bands.count};
}

void expect_bands(const DamageBands& bands, const std::vector<ScreenRect>& expected)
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

ChangedRows changed(const std::vector<int>& rows)
{
    ChangedRows made{};
    for (const int row : rows)
        made.rows[row] = true;
    return made;
}

std::vector<int> all_rows()
{
    std::vector<int> all;
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        all.push_back(row);
    return all;
}

struct BandsCase {
    const char* what;
    std::vector<int> changed_rows;
    std::vector<ScreenRect> bands;
};

TEST(DamageBands, CoverTheChangedRowsInAtMostTheAllowedNumberOfBands)
{
    const ScreenLayout screen = layout();
    const BandsCase cases[] = {
        {"no change", {}, {}},
        {"one row", {10}, {rows(10, 11)}},
        {"one run of rows", {10, 11, 12}, {rows(10, 13)}},
        {"every row", all_rows(), {rows(0, FRAME_HEIGHT)}},
        {"as many runs as bands, far apart", {0, 100, 200, 479}, {rows(0, 1), rows(100, 101), rows(200, 201), rows(479, 480)}},
        // Gaps of 9, 89, 99, 4 and 273 rows: the two narrowest are joined.
        {"six rows far apart", {0, 10, 100, 200, 205, 479}, {rows(0, 11), rows(100, 101), rows(200, 206), rows(479, 480)}},
    };
    for (const BandsCase& c : cases) {
        SCOPED_TRACE(c.what);
        DamageBands bands;
        find_damage_bands(screen, changed(c.changed_rows), bands);
        expect_bands(bands, c.bands);
    }
}

TEST(DamageBands, EveryOtherRowChangedIsCoveredByTheMostBands)
{
    const ScreenLayout screen = layout();
    ChangedRows changes{};
    for (int row = 0; row < FRAME_HEIGHT; row += 2)
        changes.rows[row] = true;
    DamageBands bands;
    find_damage_bands(screen, changes, bands);
    ASSERT_EQ(bands.count, MOST_BANDS);
    for (int row = 0; row < FRAME_HEIGHT; row += 2) {
        int covering = 0;
        for (const ScreenRect& band : listed(bands))
            covering += band.y <= row * ROW_HEIGHT && (row + 1) * ROW_HEIGHT <= band.y + band.height ? 1 : 0;
        EXPECT_EQ(covering, 1) << "frame row " << row;
    }
}

// A frame whose lit pixels are the first of each of `lit_rows`.
FrameBuffer frame_lit(const std::vector<int>& lit_rows)
{
    FrameBuffer frame;
    clear(frame);
    for (const int row : lit_rows)
        frame.bytes[row * FRAME_STRIDE] = 0x80;
    return frame;
}

struct Commit {
    const char* what;
    std::vector<int> lit_rows;
    bool whole;
    std::vector<ScreenRect> bands;
};

TEST(DamageBands, EachCommitCoversTheChangesOfTheLastTwoFrames)
{
    const ScreenLayout screen = layout();
    const Commit commits[] = {
        {"new buffers", {10}, true, {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}}},
        {"the other new buffer, still black", {10, 20}, false, {rows(0, FRAME_HEIGHT)}},
        {"a row lit, and the row lit before", {10, 20, 30}, false, {rows(20, 21), rows(30, 31)}},
        {"no change, but the last one", {10, 20, 30}, false, {rows(30, 31)}},
        {"no change twice", {10, 20, 30}, false, {}},
        {"a row put out", {20, 30}, false, {rows(10, 11)}},
        {"new buffers again", {20, 30}, true, {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}}},
        {"after them every row again", {20, 30}, false, {rows(0, FRAME_HEIGHT)}},
    };
    DamageHistory history;
    forget_damage(history);
    for (const Commit& commit : commits) {
        SCOPED_TRACE(commit.what);
        DamageBands bands;
        damage_for_commit(history, screen, frame_lit(commit.lit_rows), commit.whole, bands);
        expect_bands(bands, commit.bands);
    }
}

TEST(DamageBands, ForgettingTheHistoryStartsAfresh)
{
    const ScreenLayout screen = layout();
    DamageHistory history;
    forget_damage(history);
    DamageBands bands;
    damage_for_commit(history, screen, frame_lit({5}), true, bands);
    damage_for_commit(history, screen, frame_lit({5}), false, bands);
    forget_damage(history);
    damage_for_commit(history, screen, frame_lit({5}), false, bands);
    expect_bands(bands, {rows(5, 6)});
}

}  // namespace
