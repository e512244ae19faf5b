// The DOS programs in DOSBox: DOSTEST's frames against the host's and the golden traces, its command
// line, the one-line refusals when DOS cannot give the memory and, for ATTRACT, on a PC without a VGA,
// ATTRACT ending on a waiting character, and the break handler ATTRACT installs.
#include <gtest/gtest.h>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>
#include "tests/support/dosbox.h"
#include "tests/support/golden.h"
#include "tests/support/reference.h"

namespace {

constexpr int RUN_TIMEOUT_SECONDS = 900;
constexpr int SHORT_TIMEOUT_SECONDS = 120;
const std::string USAGE = "usage: DOSTEST SEED FRAMES (SEED 0-65535, FRAMES 1-1000000)";
const std::string NO_MEMORY = "attractor: DOS cannot give the 64 KB of memory it needs";
const std::string NO_VGA = "attractor: needs a VGA display";

class Dos : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DOS_PROGRAMS_BUILT)
            GTEST_SKIP() << "the DOS programs are not built here (no GCC that makes 16-bit x86 code)";
        if (!have_command("dosbox"))
            GTEST_SKIP() << "dosbox is not installed";
    }
};

// What DOSTEST must print for a run: the host core's frames, between the two mode lines.
std::vector<std::string> host_lines(uint16_t seed, int frames)
{
    const std::vector<uint32_t> crcs = frame_crcs(seed, frames);
    std::vector<std::string> lines{"graphics mode"};
    char text[64];
    for (int n = 1; n <= frames; ++n) {
        std::snprintf(text, sizeof text, "frame %d crc32 %08x", n, crcs[static_cast<size_t>(n)]);
        lines.push_back(text);
    }
    lines.push_back("text mode");
    return lines;
}

class DosGolden : public Dos, public ::testing::WithParamInterface<int> {};

TEST_P(DosGolden, EveryFrameMatchesTheHostAndTheListedFramesTheTrace)
{
    const auto golden = read_trace(GOLDEN_DIR, GetParam());
    ASSERT_FALSE(golden.empty()) << "no golden trace for seed " << GetParam() << " in " << GOLDEN_DIR;
    const int frames = golden.rbegin()->first;
    DosboxSession dosbox;
    ASSERT_TRUE(dosbox.run({"DOSTEST.COM " + std::to_string(GetParam()) + " " + std::to_string(frames) + " > D:\\OUT.TXT"},
                           RUN_TIMEOUT_SECONDS));
    const std::vector<std::string> got = dosbox.lines_of("OUT.TXT");
    const std::vector<std::string> expected = host_lines(static_cast<uint16_t>(GetParam()), frames);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i << " of seed " << GetParam();
    for (const auto& [frame, line] : golden)
        EXPECT_EQ(trace_crc(got[static_cast<size_t>(frame)]), trace_crc(line)) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Seeds, DosGolden, ::testing::Values(0, 1, 2026));

TEST_F(Dos, HarnessReadsSeedAndFramesAndRefusesAnythingElse)
{
    struct Case {
        std::string tail;
        bool accepted;
        uint16_t seed;
        int frames;
    };
    const std::vector<Case> cases = {
        {"65535 2", true, 65535, 2}, {"  7   1  ", true, 7, 1}, {"", false, 0, 0},        {"5", false, 0, 0},
        {"65536 1", false, 0, 0},    {"1 0", false, 0, 0},      {"1 2 3", false, 0, 0},   {"x 5", false, 0, 0},
        {"1 5x", false, 0, 0},       {"1 1000001", false, 0, 0},
    };
    std::vector<std::string> commands;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        commands.push_back("DOSTEST.COM " + cases[i].tail + " > D:\\OUT" + n + ".TXT");
        commands.push_back("IF ERRORLEVEL 1 ECHO 1> D:\\RC" + n + ".TXT");
    }
    DosboxSession dosbox;
    ASSERT_TRUE(dosbox.run(commands, SHORT_TIMEOUT_SECONDS));
    const std::vector<std::string> failed{"1"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string n = std::to_string(i);
        const std::vector<std::string> output = dosbox.lines_of("OUT" + n + ".TXT");
        if (cases[i].accepted) {
            EXPECT_EQ(output, host_lines(cases[i].seed, cases[i].frames)) << "'" << cases[i].tail << "'";
            EXPECT_NE(dosbox.lines_of("RC" + n + ".TXT"), failed) << "'" << cases[i].tail << "'";
        } else {
            EXPECT_EQ(output, std::vector<std::string>{USAGE}) << "'" << cases[i].tail << "'";
            EXPECT_EQ(dosbox.lines_of("RC" + n + ".TXT"), failed) << "'" << cases[i].tail << "'";
        }
    }
}

TEST_F(Dos, BothProgramsRefuseInOneLineWhenDosCannotGiveTheMemory)
{
    // DOSBox has 632 KB free: LOADFIX holds 580 of them, leaving room to load a program but not its data.
    DosboxSession dosbox;
    ASSERT_TRUE(dosbox.run({"LOADFIX -580", "DOSTEST.COM 0 1 > D:\\TEST.TXT", "IF ERRORLEVEL 1 ECHO 1> D:\\TESTRC.TXT",
                            "ATTRACT.COM > D:\\ATTRACT.TXT", "IF ERRORLEVEL 1 ECHO 1> D:\\ATTRC.TXT", "LOADFIX -f",
                            "DOSTEST.COM 0 1 > D:\\AFTER.TXT"},
                           SHORT_TIMEOUT_SECONDS));
    EXPECT_EQ(dosbox.lines_of("TEST.TXT"), std::vector<std::string>{NO_MEMORY});
    EXPECT_EQ(dosbox.lines_of("TESTRC.TXT"), std::vector<std::string>{"1"});
    EXPECT_EQ(dosbox.lines_of("ATTRACT.TXT"), std::vector<std::string>{NO_MEMORY});
    EXPECT_EQ(dosbox.lines_of("ATTRC.TXT"), std::vector<std::string>{"1"});
    EXPECT_EQ(dosbox.lines_of("AFTER.TXT"), host_lines(0, 1));
}

// A PC by its display adapter, as DOSBox emulates it.
struct Machine {
    std::string name;  // DOSBox's machine setting
    bool vga;
};

void PrintTo(const Machine& machine, std::ostream* out)
{
    *out << machine.name;
}

class DosMachine : public Dos, public ::testing::WithParamInterface<Machine> {};

// On a VGA, ATTRACT runs and ends after its first frame, as a character waits on standard input; on
// any other adapter it refuses before it draws.
TEST_P(DosMachine, AttractRunsOnAVgaAndElseRefusesInOneLine)
{
    DosboxSession dosbox(GetParam().name);
    ASSERT_TRUE(dosbox.run({"ECHO x> D:\\KEY.TXT", "ATTRACT.COM < D:\\KEY.TXT > D:\\ATTRACT.TXT",
                            "IF ERRORLEVEL 1 ECHO 1> D:\\RC.TXT", "ECHO ended> D:\\ENDED.TXT"},
                           SHORT_TIMEOUT_SECONDS));
    EXPECT_EQ(dosbox.lines_of("ENDED.TXT"), std::vector<std::string>{"ended"});
    if (GetParam().vga) {
        EXPECT_TRUE(dosbox.lines_of("ATTRACT.TXT").empty()) << "ATTRACT prints nothing";
        EXPECT_NE(dosbox.lines_of("RC.TXT"), std::vector<std::string>{"1"});
    } else {
        EXPECT_EQ(dosbox.lines_of("ATTRACT.TXT"), std::vector<std::string>{NO_VGA});
        EXPECT_EQ(dosbox.lines_of("RC.TXT"), std::vector<std::string>{"1"});
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosMachine,
                         ::testing::Values(Machine{"svga_s3", true}, Machine{"vgaonly", true}, Machine{"ega", false},
                                           Machine{"cga", false}, Machine{"hercules", false}),
                         [](const ::testing::TestParamInfo<Machine>& machine) { return machine.param.name; });

TEST_F(Dos, ABreakFromDosOrTheBiosIsNotedAsAKeyAndTheVectorsAreGivenBack)
{
    // DOSBox's DOS never calls INT 23h from the status check, and its BIOS drops Ctrl-Break, so the
    // interrupts are called as DOS and the BIOS would call them; the keys themselves are typed in
    // tests/dos/attract_break_test.sh.
    DosboxSession dosbox;
    ASSERT_TRUE(dosbox.run({"BREAKS.COM 23 > D:\\DOS.TXT", "BREAKS.COM 1B > D:\\BIOS.TXT", "BREAKS.COM > D:\\USAGE.TXT",
                            "IF ERRORLEVEL 1 ECHO 1> D:\\RC.TXT"},
                           SHORT_TIMEOUT_SECONDS));
    const std::vector<std::string> noted{"no break yet", "break noted", "vectors given back"};
    EXPECT_EQ(dosbox.lines_of("DOS.TXT"), noted);
    EXPECT_EQ(dosbox.lines_of("BIOS.TXT"), noted);
    EXPECT_EQ(dosbox.lines_of("USAGE.TXT"), std::vector<std::string>{"usage: BREAKS 23|1B"});
    EXPECT_EQ(dosbox.lines_of("RC.TXT"), std::vector<std::string>{"1"});
}

}  // namespace
