// The core's rules where a slip would be easy: the generator's first draws, the window's open edges,
// the pixel layout, 16-bit wrap-around, the zoom's branches and the plotter's limits.
#include <gtest/gtest.h>
#include <bit>
#include <cstring>
#include <memory>
#include "animation/map_set.h"
#include "animation/plotter.h"
#include "animation/random.h"

namespace {

TEST(Rand15, FirstDrawsAfterSeeding)
{
    struct Case { uint16_t seed; int draws[3]; };
    // s1 = seed * 22695477 + 1; draw = (s >> 16) & 32767.
    const Case cases[] = {
        {0, {0, 346, 130}},
        {1, {346, 130, 10982}},
        {65535, {19674, 22826, 13739}},
    };
    for (const Case& c : cases) {
        Rand15 g;
        seed_rand15(g, c.seed);
        for (int expected : c.draws)
            EXPECT_EQ(rand15(g), expected) << "seed " << c.seed;
    }
}

TEST(Rand15, PickScalesWithA32BitProduct)
{
    struct Case { uint16_t seed; int n; int expected; };
    // The first draw of seed 65535 is 19674, of seed 1 it is 346: draw * n / 32768, the product past 16 bits.
    const Case cases[] = {{65535, 3, 1}, {65535, 400, 240}, {65535, 3141, 1885}, {1, 3141, 33}, {1, 400, 4}};
    for (const Case& c : cases) {
        Rand15 g;
        seed_rand15(g, c.seed);
        EXPECT_EQ(pick(g, c.n), c.expected) << "n " << c.n;
    }
}

TEST(MapSet, LinearGainIsJustShortOf56)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(LINEAR_GAIN), 0x404BFFFFFFFFE000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(ZOOM_STEP), std::bit_cast<uint32_t>(1.00199997425079345703125f));
}

TEST(MapSet, AllPhasesZeroGivesPureOffsets)
{
    Channels channels{};
    for (float zoom : {1.0f, 0.5f, 2.0f, 1.7f}) {
        const MapSet maps = compute_maps(channels, zoom);
        for (const AffineMap& m : maps.map) {
            EXPECT_EQ(m.a, 0);
            EXPECT_EQ(m.b, 0);
            EXPECT_EQ(m.c, 0);
            EXPECT_EQ(m.d, 0);
            EXPECT_EQ(m.e, static_cast<int16_t>(160.0f * zoom));
            EXPECT_EQ(m.f, 0);
        }
    }
}

TEST(MapSet, RotationAndReflectionsShareTheirCoefficientsExactly)
{
    Channels channels{};
    for (int n = 0; n < CHANNEL_COUNT; ++n)
        channels.channel[n].phase = 0.3f + 0.41f * static_cast<float>(n);
    const MapSet maps = compute_maps(channels, 1.3f);
    EXPECT_EQ(maps.map[0].b, -maps.map[0].c);
    EXPECT_EQ(maps.map[0].d, maps.map[0].a);
    for (int k : {1, 2}) {
        EXPECT_EQ(maps.map[k].b, maps.map[k].c);
        EXPECT_EQ(maps.map[k].d, -maps.map[k].a);
    }
}

TEST(MapSet, ZeroRateKeepsThePhase)
{
    Channels channels{};
    channels.channel[0] = {1.5f, 0.0f};
    channels.channel[1] = {1.5f, 0.025f};
    advance_channels(channels);
    EXPECT_EQ(channels.channel[0].phase, 1.5f);
    EXPECT_EQ(channels.channel[1].phase, 1.5f + 0.025f);
}

TEST(MapSet, ChannelsStallWhereTheirRateNoLongerMovesThePhase)
{
    struct Case { float phase; float rate; bool stalled; };
    const Case cases[] = {
        {3.14f, 0.025f, false},
        {4095.99976f, 1.0f / 8000, false},  // moves, a whole float step at a time
        {4096.0f, 1.0f / 8000, true},
        {-4096.0f, -1.0f / 8000, true},
        {4096.0f, -1.0f / 8000, false},     // towards zero, where the floats are denser
        {1e30f, 0.0f, false},               // nothing is meant to move it
        // A rate of exactly half the step: a tie, rounded to the even neighbour, so it stands still
        // only on an even float and moves two steps from an odd one.
        {262144.0f, 1.0f / 64, true},
        {262144.03125f, 1.0f / 64, false},
    };
    for (const Case& c : cases) {
        Channels channels{};
        for (AngleChannel& channel : channels.channel)
            channel = {1.0f, 0.01f};
        channels.channel[CHANNEL_COUNT - 1] = {c.phase, c.rate};
        EXPECT_EQ(channels_stalled(channels), c.stalled) << "phase " << c.phase << " rate " << c.rate;
        const Channels before = channels;
        advance_channels(channels);
        EXPECT_EQ(channels.channel[CHANNEL_COUNT - 1].phase == before.channel[CHANNEL_COUNT - 1].phase, c.stalled || c.rate == 0.0f);
    }
}

TEST(MapSet, RegulateZoomBranches)
{
    struct Case { float zoom; bool missed; float expected; };
    const Case cases[] = {
        {1.0f, true, 1.0f / ZOOM_STEP},
        {1.0f, false, 1.0f * ZOOM_STEP},
        {0.5f, true, 0.5f * ZOOM_STEP},  // at the minimum a miss grows the zoom too
        {0.50001f, true, 0.50001f / ZOOM_STEP},
        {2.0f, false, 2.0f},
        {2.003f, false, 2.003f},
        {2.0f, true, 2.0f / ZOOM_STEP},
        {1.9999f, false, 1.9999f * ZOOM_STEP},
    };
    for (const Case& c : cases) {
        float zoom = c.zoom;
        regulate_zoom(zoom, c.missed);
        EXPECT_EQ(zoom, c.expected) << c.zoom << (c.missed ? " missed" : " all inside");
    }
}

TEST(Plotter, WindowIsOpenAtBothEnds)
{
    struct Case { int16_t x, y; bool inside; };
    const Case cases[] = {
        {0, 0, true}, {-319, -239, true}, {319, 239, true},
        {-320, 0, false}, {320, 0, false}, {0, -240, false}, {0, 240, false},
        {-729, 5, false}, {729, 729, false}, {-32768, 0, false}, {32767, 32767, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inside_window({c.x, c.y}), c.inside) << c.x << "," << c.y;
}

TEST(Plotter, SetPixelLightsOneBitOfTheRightByte)
{
    struct Case { unsigned column, row; int byte; uint8_t bit; };
    const Case cases[] = {{1, 1, 80, 0x40}, {480, 240, 19260, 0x80}, {639, 479, 38399, 0x01}, {7, 0, 0, 0x01}, {8, 0, 1, 0x80}};
    for (const Case& c : cases) {
        auto frame = std::make_unique<FrameBuffer>();
        clear(*frame);
        set_pixel(*frame, c.column, c.row);
        set_pixel(*frame, c.column, c.row);
        for (int i = 0; i < FRAME_BYTES; ++i)
            ASSERT_EQ(frame->bytes[i], i == c.byte ? c.bit : 0) << c.column << "," << c.row << " byte " << i;
    }
}

TEST(Plotter, ProductsAndSumsWrapTo16Bits)
{
    struct Case { AffineMap m; Point p; Point expected; };
    const Case cases[] = {
        // 112 * 729 = 81648 wraps to 16112; 16112 / 80 = 201.
        {{112, 0, 0, 112, 0, 0}, {729, 729}, {201, 201}},
        // -112 * 729 wraps to -16112; quotients truncate toward zero: -201, then the offset.
        {{-112, 0, 0, -112, 5, -5}, {729, 729}, {-196, -206}},
        // each product fits, their sum 2 * 81648 wraps (163296 -> -32288 + ... ) as two wraps: 16112 + 16112 = 32224.
        {{112, 112, 112, -112, 0, 0}, {729, 729}, {402, 0}},
        // 100 * 300 + 100 * 300 = 60000 wraps to -5536; -5536 / 80 = -69.
        {{100, 100, 0, 0, 0, 0}, {300, 300}, {-69, 0}},
        {{1, 0, 0, 1, 0, 0}, {-79, 79}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Point q = apply_map(c.m, c.p);
        EXPECT_EQ(q.x, c.expected.x);
        EXPECT_EQ(q.y, c.expected.y);
    }
}

TEST(Plotter, QuotientTruncatesTowardZeroForEverySum)
{
    for (int s = -32768; s <= 32767; ++s)
        for (int offset : {-320, -1, 0, 320})
            ASSERT_EQ(quotient_plus(static_cast<int16_t>(s), static_cast<int16_t>(offset)), static_cast<int16_t>(s / FIXED_POINT_DIVISOR + offset))
                << s << " / 80 + " << offset;
}

struct PlotFixture : ::testing::Test {
    std::unique_ptr<FrameBuffer> frame = std::make_unique<FrameBuffer>();
    std::unique_ptr<ChoiceSequence> choices = std::make_unique<ChoiceSequence>();
    void SetUp() override
    {
        clear(*frame);
        std::memset(choices->entry, 0, sizeof choices->entry);
    }
    int lit_bits() const
    {
        int n = 0;
        for (uint8_t b : frame->bytes)
            n += std::popcount(b);
        return n;
    }
};

TEST_F(PlotFixture, ConstantMapLandsOnOnePixelAndStopsAtThePlotLimit)
{
    const MapSet maps{{{0, 0, 0, 0, 160, 0}, {0, 0, 0, 0, 160, 0}, {0, 0, 0, 0, 160, 0}}};
    Point p{10, 10};
    const PlotCounts counts = plot_frame(maps, *choices, p, *frame);
    EXPECT_EQ(counts.plotted, PLOT_LIMIT);
    EXPECT_EQ(counts.iterations, PLOT_LIMIT);
    EXPECT_FALSE(render_frame(maps, *choices, p, *frame));
    EXPECT_EQ(p.x, 160);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(frame->bytes[19260], 0x80);
    EXPECT_EQ(lit_bits(), 1);
}

TEST_F(PlotFixture, PointsOutsideRunToTheIterationLimit)
{
    // Map 0 sends every point to (400, 0), outside; map 1 to (-5, 7), inside.
    const MapSet maps{{{0, 0, 0, 0, 400, 0}, {0, 0, 0, 0, -5, 7}, {0, 0, 0, 0, 0, 0}}};
    for (int i = 0; i < CHOICE_COUNT; i += 4)
        choices->entry[i] = 1;  // one in four inside
    Point p{10, 10};
    const PlotCounts counts = plot_frame(maps, *choices, p, *frame);
    EXPECT_EQ(counts.iterations, ITERATION_LIMIT);
    EXPECT_EQ(counts.plotted - 1, 6250);  // entries 0, 4, ..., 24996 of the 24,999 read
    EXPECT_EQ(lit_bits(), 1);
    EXPECT_EQ(frame->bytes[(7 + 240) * 80 + (315 / 8)], 0x80 >> (315 % 8));
    EXPECT_EQ(p.x, 400);  // entry 24,998 was map 0
    EXPECT_EQ(p.y, 0);
}

TEST_F(PlotFixture, EachPositionOutsideAllowsOneMoreStepUpToTheIterationLimit)
{
    // The first `outside` steps apply map 0, to (400, 0), outside; the rest map 1, to (-5, 7), inside.
    struct Case { int outside; int16_t iterations, plotted; };
    const Case cases[] = {{1, 20001, 20000}, {4999, 24999, 20000}, {5000, 25000, 20000}, {5001, 25000, 19999}};
    const MapSet maps{{{0, 0, 0, 0, 400, 0}, {0, 0, 0, 0, -5, 7}, {0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        for (int i = 0; i < CHOICE_COUNT; ++i)
            choices->entry[i] = i < c.outside ? 0 : 1;
        Point p{10, 10};
        const PlotCounts counts = plot_frame(maps, *choices, p, *frame);
        EXPECT_EQ(counts.iterations, c.iterations) << c.outside << " outside";
        EXPECT_EQ(counts.plotted, c.plotted) << c.outside << " outside";
        EXPECT_EQ(p.x, -5);
        EXPECT_EQ(p.y, 7);
    }
}

TEST_F(PlotFixture, AWanderingPointKeepsIteratingWithWrappedValues)
{
    const AffineMap cases[] = {
        // A strong expansion throws the point far out, where products wrap; it is never clamped.
        {112, 0, 0, 112, 300, 300},
        // Offsets near the limit: the sums of quotient and offset themselves leave 16 bits and wrap.
        {80, 0, 0, 80, 32700, -32700},
    };
    for (const AffineMap& map : cases) {
        const MapSet maps{{map, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}};
        Point p{10, 10};
        const PlotCounts counts = plot_frame(maps, *choices, p, *frame);
        Point q{10, 10};
        int inside = 0;
        for (int i = 1; i < ITERATION_LIMIT; ++i) {
            q = apply_map(map, q);
            inside += inside_window(q) ? 1 : 0;
        }
        EXPECT_EQ(counts.iterations, ITERATION_LIMIT) << map.e;
        EXPECT_EQ(counts.plotted - 1, inside) << map.e;
        EXPECT_EQ(p.x, q.x) << map.e;
        EXPECT_EQ(p.y, q.y) << map.e;
    }
}

}  // namespace
