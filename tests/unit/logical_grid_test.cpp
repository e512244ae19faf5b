// Damage widened to whole logical pixels: at scale 1 and integer scales, and at fractional ones with
// exact and rounded buffer sizes, each rectangle grows to the nearest edges on the grid, no further, and
// a compositor that rounds it to its logical grid inward, or truncates its origin and size apart, and
// maps it back to buffer pixels, still repaints every pixel of the damage.
#include <gtest/gtest.h>
#include <cctype>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>
#include "platform/wayland/logical_grid.h"

namespace {

struct GridCase {
    const char* name;
    int buffer_width, buffer_height, logical_width, logical_height;
    ScreenRect damage, expected;
};

const std::vector<GridCase> CASES = {
    {"scale 1 leaves it", 1280, 720, 1280, 720, {161, 3, 957, 1}, {161, 3, 957, 1}},
    {"scale 2: even pixels", 2560, 1440, 1280, 720, {320, 3, 1920, 5}, {320, 2, 1920, 6}},
    {"1.25: every fifth pixel", 1600, 900, 1280, 720, {200, 118, 1200, 782}, {200, 115, 1200, 785}},
    {"1.25: a band one row high", 1600, 900, 1280, 720, {200, 681, 1200, 3}, {200, 680, 1200, 5}},
    {"1.5: every third pixel", 1920, 1080, 1280, 720, {240, 1, 1440, 1078}, {240, 0, 1440, 1080}},
    {"1.5: already on the grid", 1920, 1080, 1280, 720, {240, 3, 1440, 6}, {240, 3, 1440, 6}},
    {"1.75: every seventh pixel", 2240, 1260, 1280, 720, {280, 8, 1680, 20}, {280, 7, 1680, 21}},
    {"1.75: the buffer's last rows", 2240, 1260, 1280, 720, {280, 1257, 1680, 3}, {280, 1253, 1680, 7}},
    // 1366 x 768 at 1.25 is a buffer of 1708 x 960: across, only the middle column is a whole logical pixel.
    {"1.25 rounded: across the middle", 1708, 960, 1366, 768, {214, 481, 1280, 2}, {0, 480, 1708, 5}},
    {"1.25 rounded: right of the middle", 1708, 960, 1366, 768, {900, 7, 10, 1}, {854, 5, 854, 5}},
    {"the whole buffer", 2240, 1260, 1280, 720, {0, 0, 2240, 1260}, {0, 0, 2240, 1260}},
};

void PrintTo(const GridCase& tested, std::ostream* out)
{
    *out << tested.name;
}

int floor_div(long long a, long long b)
{
    return static_cast<int>(a / b);
}

int ceil_div(long long a, long long b)
{
    return static_cast<int>((a + b - 1) / b);
}

// [start, end) in buffer pixels to logical ones and back, each way rounded inward: the least a
// compositor repaints.
struct Span {
    int start, end;
};

Span inward(Span buffer, int buffer_size, int logical_size)
{
    const Span logical = {ceil_div(1LL * buffer.start * logical_size, buffer_size), floor_div(1LL * buffer.end * logical_size, buffer_size)};
    return {ceil_div(1LL * logical.start * buffer_size, logical_size), floor_div(1LL * logical.end * buffer_size, logical_size)};
}

// Origin and size truncated apart on the way to logical pixels, and again on the way back.
Span truncated(Span buffer, int buffer_size, int logical_size)
{
    const int logical_start = floor_div(1LL * buffer.start * logical_size, buffer_size);
    const int logical_size_of_it = floor_div(1LL * (buffer.end - buffer.start) * logical_size, buffer_size);
    const int start = floor_div(1LL * logical_start * buffer_size, logical_size);
    return {start, start + floor_div(1LL * logical_size_of_it * buffer_size, logical_size)};
}

void expect_covered(Span repainted, Span damaged, const char* how)
{
    EXPECT_LE(repainted.start, damaged.start) << how;
    EXPECT_GE(repainted.end, damaged.end) << how;
}

void expect_axis(int damage_start, int damage_size, int start, int size, int buffer_size, int logical_size)
{
    const Span damaged = {damage_start, damage_start + damage_size};
    const Span widened = {start, start + size};
    const int step = buffer_size / std::gcd(buffer_size, logical_size);
    EXPECT_LE(0, widened.start);
    EXPECT_LE(widened.end, buffer_size);
    expect_covered(widened, damaged, "widened");
    EXPECT_LT(damaged.start - widened.start, step) << "no further than the nearest edge on the grid";
    EXPECT_LT(widened.end - damaged.end, step) << "no further than the nearest edge on the grid";
    EXPECT_EQ(1LL * widened.start * logical_size % buffer_size, 0) << "the start is a whole logical pixel";
    EXPECT_EQ(1LL * widened.end * logical_size % buffer_size, 0) << "the end is a whole logical pixel";
    expect_covered(inward(widened, buffer_size, logical_size), damaged, "rounded inward");
    expect_covered(truncated(widened, buffer_size, logical_size), damaged, "truncated");
}

class LogicalGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(LogicalGrid, WidensTheDamageToTheNearestWholeLogicalPixels)
{
    const GridCase& tested = GetParam();
    const ScreenRect found = on_logical_grid(tested.damage, tested.buffer_width, tested.buffer_height, tested.logical_width, tested.logical_height);
    EXPECT_EQ(found.x, tested.expected.x);
    EXPECT_EQ(found.y, tested.expected.y);
    EXPECT_EQ(found.width, tested.expected.width);
    EXPECT_EQ(found.height, tested.expected.height);
    {
        SCOPED_TRACE("across");
        expect_axis(tested.damage.x, tested.damage.width, found.x, found.width, tested.buffer_width, tested.logical_width);
    }
    {
        SCOPED_TRACE("down");
        expect_axis(tested.damage.y, tested.damage.height, found.y, found.height, tested.buffer_height, tested.logical_height);
    }
}

INSTANTIATE_TEST_SUITE_P(Wayland, LogicalGrid, ::testing::ValuesIn(CASES), [](const ::testing::TestParamInfo<GridCase>& tested) {
    std::string name;
    for (const char* c = tested.param.name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
