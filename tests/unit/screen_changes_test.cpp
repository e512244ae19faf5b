// Drawing only what changed, against a model of its own: each screen pixel shows the frame pixel its centre
// falls in, the screen is painted pixel by pixel, and inverting the rectangles must turn the painting of
// the shown frame into the painting of the next one, touching only pixels that change, each once, in as few
// runs as the changes allow.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "platform/shared/screen_changes.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/screen_frame.h"

namespace {

// A painted screen takes one byte a pixel, so 32767 by 32767 would need over a gigabyte for each
// painting. Larger screens are checked by the frame pixels their rectangles cover and by the
// number of rectangles.
constexpr int64_t RASTER_LIMIT = 3840 * 2160;  // screens up to this many pixels are painted whole

// The leftmost pixel of a byte is its highest bit: column 321 is byte 40 of its row and bit 0x40.
// Column and row must lie inside the frame, as nothing here checks them.
void put(FrameBuffer& frame, int column, int row, bool on)
{
    uint8_t& byte = frame.bytes[row * FRAME_STRIDE + column / 8];
    const auto bit = static_cast<uint8_t>(0x80u >> (column % 8));
    byte = static_cast<uint8_t>(on ? byte | bit : byte & ~bit);
}

// The frame pixel each screen column (row) shows, or -1 in the bars: the one its centre falls in.
std::vector<int> frame_index_of(int screen, int offset, int span, int parts)
{
    std::vector<int> index(static_cast<size_t>(screen), -1);
    // The centre of screen pixel d of the span lies at d + 1/2, and doubling both sides keeps the
    // sum in integers. With 640 parts over 1280 pixels, d = 642 gives 1285 * 640 / 2560 = 321, and
    // so does 643. An empty span never enters the loop, so it never divides by zero.
    for (int at = offset; at < offset + span; ++at)
        index[static_cast<size_t>(at)] = static_cast<int>((2 * static_cast<int64_t>(at - offset) + 1) * parts / (2 * static_cast<int64_t>(span)));
    return index;
}

bool changes(const FrameBuffer& shown, const FrameBuffer& next, int column, int row)
{
    return pixel_lit(shown, column, row) != pixel_lit(next, column, row);
}

struct Model {
    Viewport view;
    std::vector<int> column_of, row_of;
    std::vector<bool> column_shown, row_shown;  // the frame pixels that cover at least one screen pixel

    Model(int width, int height) : view(letterbox(width, height))
    {
        column_of = frame_index_of(width, view.x, view.width, FRAME_WIDTH);
        row_of = frame_index_of(height, view.y, view.height, FRAME_HEIGHT);
        // In a picture smaller than the frame some frame pixels hold no screen pixel's centre.
        // Across 300 pixels the first three columns shown are 1, 3 and 5, so changes in columns 0,
        // 2 and 4 must not be drawn or counted.
        column_shown.assign(FRAME_WIDTH, false);
        row_shown.assign(FRAME_HEIGHT, false);
        for (int column : column_of)
            if (column >= 0)
                column_shown[static_cast<size_t>(column)] = true;
        for (int row : row_of)
            if (row >= 0)
                row_shown[static_cast<size_t>(row)] = true;
    }

    // One byte a pixel, row after row, 1 for lit and 0 for dark or for the bars, so that invert
    // can turn a pixel over by flipping the lowest bit.
    std::vector<uint8_t> paint(const FrameBuffer& frame) const
    {
        std::vector<uint8_t> screen(column_of.size() * row_of.size(), 0);
        for (size_t y = 0; y < row_of.size(); ++y)
            for (size_t x = 0; x < column_of.size(); ++x)
                if (row_of[y] >= 0 && column_of[x] >= 0 && pixel_lit(frame, column_of[x], row_of[y]))
                    screen[y * column_of.size() + x] = 1;
        return screen;
    }

    // Maximal runs of one frame row's changed pixels, counting those that show at all.
    int runs(const FrameBuffer& shown, const FrameBuffer& next) const
    {
        int count = 0;
        for (int row = 0; row < FRAME_HEIGHT; ++row) {
            if (!row_shown[static_cast<size_t>(row)])
                continue;
            bool in_run = false, run_shows = false;
            // Goes one column past the end so that a run reaching the last pixel is closed and
            // counted too; the width test comes first and keeps that extra step from reading
            // outside the row.
            for (int column = 0; column <= FRAME_WIDTH; ++column) {
                if (column < FRAME_WIDTH && changes(shown, next, column, row)) {
                    in_run = true;
                    // One visible pixel is enough for the run to count. Runs are told apart in the
                    // frame and not on the screen: if columns 1 and 3 change and a hidden column 2
                    // does not, that is two runs, though their screen pixels touch.
                    run_shows = run_shows || column_shown[static_cast<size_t>(column)];
                } else if (in_run) {
                    count += run_shows ? 1 : 0;
                    in_run = run_shows = false;
                }
            }
        }
        return count;
    }
};

struct Collected {
    std::vector<ScreenRect> flips;
    int passes = 0;
};

Collected collect(const ScreenLayout& layout, const FrameBuffer& shown, const FrameBuffer& next)
{
    Collected all;
    auto flips = std::make_unique<FlipBatch>();
    // Each call goes on from the row the last one returned, so the row advances in the body and
    // the loop's own step counts the calls.
    for (int row = 0; row < FRAME_HEIGHT; ++all.passes) {
        const int from = row;
        row = collect_flips(layout, shown, next, row, *flips);
        EXPECT_GT(row, from) << "no progress";
        // Copied out before the next call, which is handed the same batch to fill.
        all.flips.insert(all.flips.end(), flips->rects, flips->rects + flips->count);
    }
    return all;
}

// Every rectangle lies in the picture on frame pixel edges, and the frame pixels it shows all change;
// every changed pixel that shows is shown by exactly one rectangle.
void expect_exact_cover(const Model& model, const FrameBuffer& shown, const FrameBuffer& next, const Collected& all)
{
    // Counts how often each frame pixel is drawn instead of marking it, because two overlapping
    // rectangles would invert a pixel twice and leave it as it was.
    std::vector<int> covered(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT, 0);
    int faults = 0;
    auto fault = [&](const ScreenRect& r, const std::string& what) {
        // Only the first five faults are spelled out, a limit shared with the check of uncovered
        // pixels at the end; the rest are still counted and fail the test there.
        if (++faults <= 5)
            ADD_FAILURE() << "rectangle " << r.x << "," << r.y << " " << r.width << "x" << r.height << " " << what;
    };
    const Viewport& v = model.view;
    {
        for (const ScreenRect& r : all.flips) {
            // Comes before everything else because the lookups below use the rectangle's corners
            // as indexes and are meaningful only inside the picture.
            if (r.width <= 0 || r.height <= 0 || r.x < v.x || r.y < v.y || r.x + r.width > v.x + v.width || r.y + r.height > v.y + v.height) {
                fault(r, "is empty or leaves the picture");
                continue;
            }
            const auto column = [&](int x) { return model.column_of[static_cast<size_t>(x)]; };
            const auto row = [&](int y) { return model.row_of[static_cast<size_t>(y)]; };
            // An edge is on a cell's border when the screen pixel just outside shows another frame
            // pixel. At 1280 by 960 a rectangle may start at x = 642, since 641 shows column 320,
            // but not at 643, since 642 and 643 both show 321. Edges on the picture's own border
            // have no neighbour to compare with.
            if ((r.x > v.x && column(r.x - 1) == column(r.x)) || (r.x + r.width < v.x + v.width && column(r.x + r.width) == column(r.x + r.width - 1)) ||
                (r.y > v.y && row(r.y - 1) == row(r.y)) || (r.y + r.height < v.y + v.height && row(r.y + r.height) == row(r.y + r.height - 1))) {
                fault(r, "cuts a frame pixel's cell");
                continue;
            }
            // The mapping is monotonic, so the rectangle shows the frame pixels between its corners' that show at all.
            for (int fr = row(r.y); fr <= row(r.y + r.height - 1); ++fr)
                for (int fc = column(r.x); fc <= column(r.x + r.width - 1); ++fc) {
                    // A hidden frame pixel lies between the corners by its index alone and takes
                    // no screen pixel, so it need not change and is not counted as drawn.
                    if (!model.row_shown[static_cast<size_t>(fr)] || !model.column_shown[static_cast<size_t>(fc)])
                        continue;
                    if (!changes(shown, next, fc, fr))
                        fault(r, "covers a pixel that does not change");
                    ++covered[static_cast<size_t>(fr * FRAME_WIDTH + fc)];
                }
        }
    }
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            const bool shows = model.column_shown[static_cast<size_t>(column)] && model.row_shown[static_cast<size_t>(row)];
            const int expected = shows && pixel_lit(shown, column, row) != pixel_lit(next, column, row) ? 1 : 0;
            const int got = covered[static_cast<size_t>(row * FRAME_WIDTH + column)];
            if (got != expected && ++faults <= 5)
                ADD_FAILURE() << "frame pixel (" << column << ", " << row << ") drawn " << got << " times, not " << expected;
        }
    EXPECT_EQ(faults, 0);
}



// Inverting the same pixel twice restores it, so an overlap shows up as a wrong pixel in the final
// comparison. The rectangle must lie within the screen.
void invert(std::vector<uint8_t>& screen, size_t width, const ScreenRect& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            screen[static_cast<size_t>(y) * width + static_cast<size_t>(x)] ^= 1;
}

// Frames of the kind the animation draws: a few thousand scattered lit pixels, from a seeded generator.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : state_(seed) {}
    int below(int n)
    {
        // The unsigned state wraps at 32 bits, which is part of the generator. The low eight bits
        // are dropped because in a generator of this kind they repeat after short cycles. The
        // result runs from 0 to n - 1, so n must be positive.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
    }
    // Draws may hit the same pixel twice or one already in the wanted state, so count is the most
    // pixels that can change, not the exact number.
    void light(FrameBuffer& frame, int count, bool on)
    {
        for (int i = 0; i < count; ++i)
            put(frame, below(FRAME_WIDTH), below(FRAME_HEIGHT), on);
    }

private:
    uint32_t state_;
};

enum class Frames { same, one_on, one_off, edges, scattered, everything, every_other };

struct Case {
    const char* name;
    int width, height;
    Frames frames;
    // The changes are then taken from a blank frame, and the screen is cleared before they are
    // drawn, whatever was shown.
    bool full_redraw;
};

// GoogleTest finds this by its name and the argument's type, and uses it to print the parameter in
// place of its raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name << " at " << c.width << "x" << c.height;
}

void make_frames(Frames kind, FrameBuffer& shown, FrameBuffer& next)
{
    clear(shown);
    Scatter scatter(7);
    if (kind == Frames::everything || kind == Frames::every_other) {
        // Every pixel changes, every other one each way; or every other pixel lights: the most runs a
        // frame can have.
        for (uint8_t& byte : shown.bytes)
            byte = kind == Frames::everything ? 0xAA : 0x00;
        // 0x55 lights the odd columns. Against 0xAA all eight bits of a byte differ, so a whole
        // row is one run; against 0x00 every second pixel differs, which makes 320 runs in a row
        // of 640.
        for (uint8_t& byte : next.bytes)
            byte = 0x55;
        return;
    }
    scatter.light(shown, 3000, true);
    // The kinds below edit a copy, so the two frames differ only where a case makes them differ.
    next = shown;
    switch (kind) {
    // The pixel is set in both frames, since the scatter may already have lit it, and this and the
    // next kind need exactly one change, in a known direction.
    case Frames::one_on:
        put(shown, 321, 237, false);
        put(next, 321, 237, true);
        break;
    case Frames::one_off:
        put(shown, 321, 237, true);
        put(next, 321, 237, false);
        break;
    // In these four rows the listed columns make six runs: 0-1, 62-65, 127-128, 320, 575-576 and
    // 638-639. Row 300 is inverted except at multiples of 100, which are lit in any case, so its
    // long run breaks only where such a pixel was already lit.
    case Frames::edges:
        // Runs at both ends of rows and across the 64-pixel words the rows are compared in.
        for (const int row : {0, 1, 240, 479})
            for (const int column : {0, 1, 62, 63, 64, 65, 127, 128, 320, 575, 576, 638, 639})
                put(next, column, row, !pixel_lit(next, column, row));
        for (int column = 0; column < FRAME_WIDTH; ++column)
            put(next, column, 300, !pixel_lit(shown, column, 300) || column % 100 == 0);
        break;
    case Frames::scattered:
        scatter.light(next, 2000, false);
        scatter.light(next, 2000, true);
        break;
    case Frames::same:
    case Frames::everything:
    case Frames::every_other:
        break;
    }
}

// The parameterised cases are registered as Cases/ScreenChanges, so the plain tests further down,
// under ScreenChanges alone, belong to a separate suite and do not use this fixture.
class ScreenChanges : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenChanges, TurnTheShownFrameIntoTheNextExactly)
{
    const Case& c = GetParam();
    auto shown = std::make_unique<FrameBuffer>();
    auto next = std::make_unique<FrameBuffer>();
    make_frames(c.frames, *shown, *next);
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, c.width, c.height);
    const Model model(c.width, c.height);
    EXPECT_EQ(layout->picture.x, model.view.x);
    EXPECT_EQ(layout->picture.y, model.view.y);
    EXPECT_EQ(layout->picture.width, model.view.width);
    EXPECT_EQ(layout->picture.height, model.view.height);

    auto blank = std::make_unique<FrameBuffer>();
    clear(*blank);
    // Against a blank frame the changes are simply the lit pixels of the next one.
    const FrameBuffer& from = c.full_redraw ? *blank : *shown;
    const Collected all = collect(*layout, from, *next);
    expect_exact_cover(model, from, *next, all);
    // The cover check alone would let a run be drawn in several pieces; this holds collect_flips
    // to one rectangle for each visible run.
    EXPECT_EQ(static_cast<int>(all.flips.size()), model.runs(from, *next));

    // A screen of exactly 3840 by 2160 is still painted, as only larger ones leave here.
    if (static_cast<int64_t>(c.width) * c.height > RASTER_LIMIT)
        return;
    std::vector<uint8_t> screen = model.paint(*shown);
    if (c.full_redraw)
        std::fill(screen.begin(), screen.end(), 0);
    const auto width = static_cast<size_t>(c.width);
    for (const ScreenRect& r : all.flips)
        invert(screen, width, r);
    // The bars are compared as well, so an inversion that strays into them is caught.
    EXPECT_TRUE(screen == model.paint(*next)) << "the screen does not show the next frame";
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// hence 2_25 for the scale 1080 / 480 and 1_6 for 768 / 480.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenChanges,
    ::testing::Values(Case{"NoChange", 1920, 1080, Frames::same, false},
                      Case{"OnePixelOnAtTwice", 1280, 960, Frames::one_on, false},
                      Case{"OnePixelOffAtTwice", 1280, 960, Frames::one_off, false},
                      Case{"OnePixelOnAt2_25", 1920, 1080, Frames::one_on, false},
                      Case{"OnePixelOffAt1_6", 1366, 768, Frames::one_off, false},
                      Case{"RunsAtRowEndsAndWordEdges", 1366, 768, Frames::edges, false},
                      Case{"ScatteredChanges", 1920, 1080, Frames::scattered, false},
                      Case{"ScatteredChangesAt3840x2160", 3840, 2160, Frames::scattered, false},
                      Case{"FullRedraw", 1920, 1080, Frames::scattered, true},
                      Case{"FullRedrawAtFrameSize", 640, 480, Frames::scattered, true},
                      Case{"WideScreen", 5000, 300, Frames::scattered, false},
                      Case{"TallScreen", 300, 5000, Frames::edges, false},
                      Case{"SmallerThanTheFrame", 333, 250, Frames::scattered, false},
                      Case{"OnePixelScreen", 1, 1, Frames::scattered, false},
                      Case{"NoScreen", 0, 0, Frames::scattered, true},
                      Case{"HugeScreen", 30000, 20000, Frames::edges, false},
                      Case{"EveryPixelChanges", 1920, 1080, Frames::everything, false},
                      Case{"EveryOtherPixelChanges", 1366, 768, Frames::every_other, false},
                      Case{"EveryPixelChangesOnAHugeScreen", 32767, 32767, Frames::everything, false}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// Fixes the numbers by hand, apart from the model: at twice the size column 321 starts at x = 642
// and row 237 at y = 474.
TEST(ScreenChanges, OnePixelAtTwiceTheSizeIsItsTwoByTwoCell)
{
    auto shown = std::make_unique<FrameBuffer>();
    auto next = std::make_unique<FrameBuffer>();
    clear(*shown);
    clear(*next);
    put(*next, 321, 237, true);
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, 1280, 960);
    const Collected all = collect(*layout, *shown, *next);
    ASSERT_EQ(all.flips.size(), 1u);
    EXPECT_EQ(all.flips[0].x, 642);
    EXPECT_EQ(all.flips[0].y, 474);
    EXPECT_EQ(all.flips[0].width, 2);
    EXPECT_EQ(all.flips[0].height, 2);
    EXPECT_EQ(all.passes, 1);
}

TEST(ScreenChanges, TheMostRunsAFrameCanHaveTakeSeveralPassesAndNoneIsLost)
{
    auto shown = std::make_unique<FrameBuffer>();
    auto next = std::make_unique<FrameBuffer>();
    make_frames(Frames::every_other, *shown, *next);
    auto layout = std::make_unique<ScreenLayout>();
    lay_out_screen(*layout, 1280, 960);
    const Collected all = collect(*layout, *shown, *next);
    // At 1280 by 960 every frame pixel shows, so no run is hidden and the total is the full 320 in
    // each of 480 rows, more than one batch is expected to take.
    EXPECT_EQ(all.flips.size(), static_cast<size_t>(MOST_RUNS_IN_A_ROW) * FRAME_HEIGHT);
    EXPECT_GT(all.passes, 1);
    make_frames(Frames::everything, *shown, *next);
    // Neighbouring rows that change alike are not joined into a taller rectangle; the count stays
    // at one for each frame row.
    EXPECT_EQ(collect(*layout, *shown, *next).flips.size(), static_cast<size_t>(FRAME_HEIGHT)) << "one run of the whole row each";
}

}  // namespace
