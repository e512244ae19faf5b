// The frame loop's order and state, run against the scripted platform and held against frames
// stepped one at a time with the core's operations.
#include <gtest/gtest.h>
#include <memory>
#include "animation/animation.h"
#include "tests/fake_platform.h"
#include "tests/support/crc32.h"
#include "tests/support/reference.h"

namespace {

TEST(FrameLoop, AKeyWaitingAtStartGivesTheBlankFrameAndOneFrame)
{
    fake::reset({.seed = 2026, .key_after = 0});
    run_animation();
    EXPECT_EQ(fake::record().calls, "EPCPKR");
    EXPECT_EQ(fake::record().frames, frame_crcs(2026, 1));
}

TEST(FrameLoop, EachFrameShowsOnlyItsOwnPointsAndCarriesThePointOn)
{
    // Any trail from an uncleared buffer, a reset point or a swapped step changes the frames' CRCs.
    for (int s : {0, 1, 2026, 65535}) {
        const auto seed = static_cast<uint16_t>(s);
        fake::reset({.seed = seed, .key_after = 40});
        run_animation();
        EXPECT_EQ(fake::record().frames, frame_crcs(seed, 40)) << "seed " << seed;
        std::string expected = "EPC";
        for (int i = 0; i < 40; ++i)
            expected += "PK";
        EXPECT_EQ(fake::record().calls, expected + "R");
    }
}

TEST(FrameLoop, ARunStartsAfreshEachTime)
{
    fake::reset({.seed = 1, .key_after = 5});
    run_animation();
    const auto first = fake::record().frames;
    fake::reset({.seed = 1, .key_after = 5});
    run_animation();
    EXPECT_EQ(fake::record().frames, first);
}

}  // namespace
