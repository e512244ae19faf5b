// The frame loop's order and state, run against the scripted platform and held against frames
// stepped one at a time with the core's operations.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "animation/animation.h"
#include "tests/unit/fake_platform.h"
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

// A run whose phases were set for a test: begun from the scripted clock's first seed, then one channel
// given a phase and a rate of the test's own. Its expected frames are stepped with the reference.
struct SetRun {
    std::unique_ptr<AnimationState> state = std::make_unique<AnimationState>();
    std::unique_ptr<ReferenceRun> reference = std::make_unique<ReferenceRun>();

    SetRun(const fake::Script& script, int channel, float phase, float rate)
    {
        fake::reset(script);
        begin_run(*state);
        start_run(*reference, script.seed);
        for (Channels* channels : {&state->channels, &reference->channels})
            channels->channel[channel] = {phase, rate};
    }
};

// How many advances still move the phase: p + r == p in single precision is where it stops.
int advances_that_move(float phase, float rate)
{
    int moves = 0;
    for (float next = phase + rate; next != phase; next = phase + rate) {
        phase = next;
        ++moves;
    }
    return moves;
}

struct StallCase {
    int channel;  // 0 is channel 1
    float rate;
    float phase;  // where the next advance no longer moves it
};

// The slowest and fastest rates either way, each at the first phase of its sign where it stands still.
const StallCase STALLS[] = {
    {0, 1.0f / 8000, 4096.0f},
    {5, -1.0f / 8000, -4096.0f},
    {11, 0.025f, 524288.0f},
    {7, -199.0f / 8000, -524288.0f},
};

TEST(FrameLoop, ARunWhoseAnglesCanNoLongerMoveBeginsAgainFromTheClock)
{
    for (const StallCase& c : STALLS) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel + 1 << " rate " << c.rate);
        ASSERT_EQ(c.phase + c.rate, c.phase);
        ASSERT_NE(std::nextafter(c.phase, 0.0f) + c.rate, std::nextafter(c.phase, 0.0f));
        // The frame made from the stalled phase, then the blank frame and five frames of a new run.
        SetRun run({.seed = 2026, .later_seed = 77, .key_after = 7}, c.channel, c.phase, c.rate);
        run_frames(*run.state);
        std::string expected = "PC" "PK" "PC";
        for (int i = 0; i < 5; ++i)
            expected += "PK";
        EXPECT_EQ(fake::record().calls, expected);
        std::vector<uint32_t> frames = frame_crcs(2026, 0);
        frames.push_back(step(*run.reference).crc);
        for (uint32_t crc : frame_crcs(77, 5))
            frames.push_back(crc);
        EXPECT_EQ(fake::record().frames, frames);
    }
}

TEST(FrameLoop, PhasesThatStillMoveKeepTheirRunToTheLastFrameThatMoves)
{
    // A few steps short of where each rate stands still: every frame as the reference steps it, the
    // clock read once, and the new run only after the frame whose phase can no longer move.
    for (const StallCase& c : STALLS) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel + 1 << " rate " << c.rate);
        float phase = c.phase;
        for (int i = 0; i < 40; ++i)
            phase = std::nextafter(phase, 0.0f);
        const int moves = advances_that_move(phase, c.rate);
        ASSERT_GT(moves, 3);
        SetRun run({.seed = 1, .later_seed = 9, .key_after = moves + 2}, c.channel, phase, c.rate);
        run_frames(*run.state);
        std::string expected = "PC";
        for (int i = 0; i <= moves; ++i)
            expected += "PK";
        EXPECT_EQ(fake::record().calls, expected + "PCPK");
        std::vector<uint32_t> frames = frame_crcs(1, 0);
        for (int i = 0; i <= moves; ++i)
            frames.push_back(step(*run.reference).crc);
        frames.push_back(frame_crcs(9, 1)[0]);
        frames.push_back(frame_crcs(9, 1)[1]);
        EXPECT_EQ(fake::record().frames, frames);
    }
}

TEST(FrameLoop, AZeroRateKeepsItsPhaseAndTheRunGoesOn)
{
    // A phase at which every other rate would stand still, but nothing is meant to move it.
    SetRun run({.seed = 2026, .later_seed = 77, .key_after = 30}, 3, 524288.0f, 0.0f);
    run_frames(*run.state);
    EXPECT_EQ(fake::record().calls.find('C', 2), std::string::npos) << fake::record().calls;
    std::vector<uint32_t> frames = frame_crcs(2026, 0);
    for (int i = 0; i < 30; ++i)
        frames.push_back(step(*run.reference).crc);
    EXPECT_EQ(fake::record().frames, frames);
}

TEST(FrameLoop, AKeyWaitingAtTheFrameThatStallsEndsTheRunInstead)
{
    SetRun run({.seed = 2026, .later_seed = 77, .key_after = 1}, 0, 4096.0f, 1.0f / 8000);
    run_frames(*run.state);
    EXPECT_EQ(fake::record().calls, "PCPK");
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
