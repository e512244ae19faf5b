// The core against an independent model's traces: start-up state, then every listed frame of each seed.
#include <gtest/gtest.h>
#include <memory>
#include "tests/support/golden.h"
#include "tests/support/reference.h"

namespace {

class Golden : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The traces are part of the repository, so their absence is a fault, not a missing tool.
        ASSERT_FALSE(golden_seeds(GOLDEN_DIR).empty()) << "no golden traces in " << GOLDEN_DIR;
    }
};

TEST_P(Golden, StartUpStateMatches)
{
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, static_cast<uint16_t>(GetParam()));
    EXPECT_EQ(init_lines(*run), read_init(GOLDEN_DIR, GetParam()));
}

TEST_P(Golden, EveryListedFrameMatches)
{
    const auto expected = read_trace(GOLDEN_DIR, GetParam());
    ASSERT_FALSE(expected.empty());
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, static_cast<uint16_t>(GetParam()));
    const int last = expected.rbegin()->first;
    int compared = 0;
    for (int frame = 1; frame <= last; ++frame) {
        const FrameRecord record = step(*run);
        const auto line = expected.find(frame);
        if (line == expected.end())
            continue;
        ASSERT_EQ(trace_line(record), line->second) << "seed " << GetParam();
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Golden, ::testing::Values(0, 1, 2026));

}  // namespace
