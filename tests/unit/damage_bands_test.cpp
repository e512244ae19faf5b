// The damage of a commit: bands of whole picture rows over the frame rows changed since the commit
// before, at most MOST_BANDS of them, enough for a compositor that takes only the damage to show each frame.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "platform/wayland/damage_bands.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/reference.h"
#include "tests/support/screen_frame.h"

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

TEST(DamageBands, EachCommitCoversTheChangesSinceTheCommitBefore)
{
    const ScreenLayout screen = layout();
    const Commit commits[] = {
        {"new buffers", {10}, true, {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}}},
        {"a row lit", {10, 20}, false, {rows(20, 21)}},
        {"another row lit", {10, 20, 30}, false, {rows(30, 31)}},
        {"no change", {10, 20, 30}, false, {}},
        {"a row put out", {20, 30}, false, {rows(10, 11)}},
        {"new buffers again", {20, 30}, true, {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}}},
        {"after them only what changed", {20, 30, 40}, false, {rows(40, 41)}},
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
// frame exactly. Real frames, on screens wider and narrower than 4:3 and one smaller than the frame.
TEST(DamageBands, ACompositorTakingOnlyTheDamageShowsEveryFrameOfARealRun)
{
    constexpr int FIRST_FRAME = 300, COMMITS = 40;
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
        for (size_t commit = 0; commit < frames.size(); ++commit) {
            DamageBands bands;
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
                    }
            }
            size_t wrong = 0;
            for (size_t at = 0; at < shown.size(); ++at)
                if (shown[at] != (buffer.lit[at] ? 1 : 0))
                    ++wrong;
            ASSERT_EQ(wrong, 0u) << "screen pixels not as committed after commit " << commit;
        }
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
