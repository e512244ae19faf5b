// The Windows programs under Wine: attractor.exe's stream byte for byte the Linux program's and frame for
// frame the independent model's; a key waiting on standard input and a reader going away end it as on
// Linux; its window and the screen saver's show the stream's frames, at most one a refresh, and end as
// they should; the preview lives and dies with the window it is given; the settings and a wrong command
// line say so.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>
#include "tests/support/desktop.h"
#include "tests/support/golden.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"
#include "tests/support/reference.h"
#include "tests/support/screen_frame.h"
#include "tests/support/shown_frames.h"
#include "tests/support/stream_frames.h"
#include "tests/support/wine.h"

namespace {

const std::string BUILD = WINDOWS_BUILD_DIR;
const std::string EXE = BUILD + "/attractor.exe";
const std::string SCR = BUILD + "/attractor.scr";
const std::string PREVIEW_HOST = BUILD + "/preview_host.exe";
const std::string LINUX_BIN = ATTRACTOR_BIN;
const std::string TITLE = "attractor";
constexpr int SEED = 2026;
constexpr double START_SECONDS = 30;  // Wine's first window in a new prefix comes up by then
constexpr double END_SECONDS = 10;    // without a window manager Wine waits a while for a window to go
constexpr int STREAM_FRAMES = 1500;   // more than a window shows before its screenshot

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

class Windows : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<WinePrefix> wine;
    std::unique_ptr<XServer> server;

    void SetUp() override
    {
        if (!WINDOWS_PROGRAMS_BUILT)
            GTEST_SKIP() << "the Windows programs are not built here (no mingw-w64: g++-mingw-w64-x86-64)";
        if (!have_command("faketime"))
            GTEST_SKIP() << "faketime is not installed";
        wine = std::make_unique<WinePrefix>(dir);
        if (!wine->skip_reason.empty())
            GTEST_SKIP() << wine->skip_reason;
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // The tools the tests on a screen need, or empty.
    static std::string missing_screen_tool()
    {
        for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"})
            if (!have_command(tool))
                return std::string(tool) + " is not installed";
        return "";
    }

    // Wine sizes its desktop once, for the display its first window program finds: each screen gets a
    // prefix (and so a Wine server) of its own.
    void start_desktop(int width, int height)
    {
        server.reset();
        wine.reset();
        server = std::make_unique<XServer>(width, height, dir);
        ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
        wine = std::make_unique<WinePrefix>(dir, server->display);
        ASSERT_EQ(wine->skip_reason, "");
    }

    std::vector<uint32_t> windows_stream(int seed, int count) const
    {
        return command_frame_crcs(wine->frozen(seed, EXE) + " < /dev/null", count);
    }

    // Started on the screen with standard output neither a pipe nor a file, once its window is up.
    std::unique_ptr<Background> start_on_screen(const std::string& program_and_arguments)
    {
        auto program = std::make_unique<Background>(wine->frozen(SEED, program_and_arguments, server->display) +
                                                        " < /dev/null > /dev/null 2> " + file("errors"),
                                                    dir);
        EXPECT_TRUE(wait_for_window(*server, TITLE, START_SECONDS)) << read_file(file("errors"));
        return program;
    }

    void xdotool(const std::string& arguments) const { run_bash("DISPLAY=" + server->display + " xdotool " + arguments); }

    Shown shown() const { return frame_shown(screenshot(*server, dir), server->width, server->height); }

    Shown first_frame_shown(const std::vector<uint32_t>& frames) const
    {
        return ::first_frame_shown(frames, [this] { return shown(); }, START_SECONDS);
    }

    void expect_a_frame_on_screen(const std::vector<uint32_t>& frames) const
    {
        const Shown shown = first_frame_shown(frames);
        EXPECT_EQ(shown.fault, "");
        EXPECT_GT(frame_index(shown, frames), 0) << "the screen shows none of the first " << frames.size() << " frames after the blank one";
    }
};

// What Explorer and a fresh Windows need: 64-bit programs of the windows subsystem (no console window
// opens), importing only DLLs that every Windows has, so nothing has to lie beside them.
TEST(WindowsPrograms, AreSixtyFourBitWindowsProgramsThatNeedOnlySystemDlls)
{
    if (!WINDOWS_PROGRAMS_BUILT)
        GTEST_SKIP() << "the Windows programs are not built here (no mingw-w64: g++-mingw-w64-x86-64)";
    TempDir dir;
    for (const std::string& program : {EXE, SCR}) {
        SCOPED_TRACE(program);
        ASSERT_EQ(run_bash("x86_64-w64-mingw32-objdump -p " + program + " > " + dir.path + "/headers"), 0);
        ASSERT_EQ(run_bash("grep -E '^Magic|^Subsystem|DLL Name' " + dir.path + "/headers | tr -s ' \t' ' ' | LC_ALL=C sort > " + dir.path + "/lines"), 0);
        EXPECT_EQ(read_file(dir.path + "/lines"),
                  " DLL Name: GDI32.dll\n DLL Name: KERNEL32.dll\n DLL Name: USER32.dll\n DLL Name: WINMM.dll\n DLL Name: msvcrt.dll\n"
                  "Magic 020b (PE32+)\nSubsystem 00000002 (Windows GUI)\n");
    }
}

TEST_F(Windows, TheStreamIsTheLinuxProgramsByteForByte)
{
    const std::string bytes = std::to_string(31 * PBM_IMAGE_BYTES);
    ASSERT_EQ(run_bash("set -o pipefail; " + wine->frozen(SEED, EXE) + " < /dev/null | head -c " + bytes + " > " + file("windows")), 0);
    ASSERT_EQ(run_bash("set -o pipefail; " + frozen_clock(SEED, LINUX_BIN) + " < /dev/null | head -c " + bytes + " > " + file("linux")), 0);
    const std::string windows = read_file(file("windows"));
    EXPECT_EQ(windows.size(), 31 * PBM_IMAGE_BYTES);
    EXPECT_TRUE(windows == read_file(file("linux"))) << "the two programs' streams differ";
}

TEST_F(Windows, TheStreamFollowsTheTracesOfEverySeed)
{
    const std::vector<int> seeds = golden_seeds(GOLDEN_DIR);
    ASSERT_FALSE(seeds.empty()) << "no golden traces in " << GOLDEN_DIR;
    for (const int seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto trace = read_trace(GOLDEN_DIR, seed);
        const int last = trace.rbegin()->first;
        const std::vector<uint32_t> crcs = windows_stream(seed, last + 1);
        ASSERT_EQ(crcs.size(), static_cast<size_t>(last + 1));
        EXPECT_EQ(crcs[0], frame_crcs(static_cast<uint16_t>(seed), 0)[0]) << "the first image is not the blank frame";
        for (const auto& [frame, line] : trace)
            ASSERT_EQ(hex(crcs[static_cast<size_t>(frame)]), trace_crc(line)) << "frame " << frame;
    }
}

TEST_F(Windows, AKeyWaitingInAFileGivesTheBlankFrameAndOneMoreAndStaysUnread)
{
    std::ofstream(file("keys")) << "q\n";
    const std::string command = "{ " + wine->frozen(7, EXE) + " > " + file("stream") + "; echo $? > " + file("status") +
                                "; cat > " + file("rest") + "; } < " + file("keys");
    ASSERT_EQ(run_bash(command), 0);
    EXPECT_EQ(read_file(file("status")), "0\n");
    EXPECT_EQ(stream_frame_crcs(read_file(file("stream"))), frame_crcs(7, 1));
    EXPECT_EQ(read_file(file("rest")), "q\n");
}

TEST_F(Windows, AKeyWaitingInAPipeGivesTheBlankFrameAndOneMore)
{
    // Wine cannot look into a Unix pipe (PeekNamedPipe fails there with error 50, "not supported"), so
    // the pipe is one that Windows' own command interpreter makes.
    const std::string inner = "echo x| " + WinePrefix::windows_path(EXE) + " > " + WinePrefix::windows_path(file("stream"));
    ASSERT_EQ(run_bash(wine->frozen(7, "cmd /c '" + inner + "'") + " < /dev/null"), 0);
    EXPECT_EQ(stream_frame_crcs(read_file(file("stream"))), frame_crcs(7, 1));
}

TEST_F(Windows, AReaderThatGoesAwayEndsTheRunWithStatusZero)
{
    for (const char* bytes : {"1", "38411", "500000"}) {
        const std::string command = "set -o pipefail; " + wine->command(EXE) + " < /dev/null 2> " + file("errors") + " | head -c " + bytes + " > /dev/null";
        EXPECT_EQ(run_bash(command), 0) << "head -c " << bytes;
        EXPECT_EQ(read_file(file("errors")), "");
    }
}

TEST_F(Windows, TheWindowShowsTheStreamsFramesAndAKeyEndsIt)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    struct Screen {
        int width, height;
    };
    // Twice the frame exactly, and with bars left and right at 2.25 times.
    for (const Screen size : {Screen{1280, 960}, Screen{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_NO_FATAL_FAILURE(start_desktop(size.width, size.height));
        const std::vector<uint32_t> frames = windows_stream(SEED, STREAM_FRAMES);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
        auto program = start_on_screen(EXE);
        // The pointer over the picture would spoil the screenshot if it were shown (x11grab draws it).
        xdotool("mousemove " + std::to_string(size.width / 2) + " " + std::to_string(size.height / 2));
        expect_a_frame_on_screen(frames);
        xdotool("key space");
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
}

TEST_F(Windows, TheWindowShowsAtMostOneFramePerRefreshAndKeepsAnimating)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_NO_FATAL_FAILURE(start_desktop(1280, 960));
    const std::vector<uint32_t> frames = windows_stream(SEED, STREAM_FRAMES);
    auto program = start_on_screen(EXE);
    xdotool("mousemove 640 480");
    first_frame_shown(frames);
    // Wine reports no refresh rate for Xvfb, so the program assumes 60 a second; unpaced, it would show
    // hundreds more.
    expect_paced([&](int) { return frame_index(shown(), frames); }, 60, 1.5);
    xdotool("key space");
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
}

TEST_F(Windows, TheScreenSaverShowsTheFramesAndIgnoresAJitterButNotAKeyAButtonOrAMove)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    const int width = 1280;
    const int height = 960;
    struct Ending {
        const char* what;
        std::string xdotool;
    };
    const std::vector<Ending> endings = {
        {"a key", "key space"},
        {"a mouse button", "click 1"},
        {"a move of the mouse", "mousemove_relative 40 30"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        ASSERT_NO_FATAL_FAILURE(start_desktop(width, height));
        const std::vector<uint32_t> frames = windows_stream(SEED, STREAM_FRAMES);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
        // The pointer is where the user left it before the saver starts.
        xdotool("mousemove " + std::to_string(width / 2) + " " + std::to_string(height / 2));
        auto program = start_on_screen(SCR + " /s");
        // A pointer that shakes by a pixel is no reason to end.
        xdotool("mousemove_relative 1 0");
        xdotool("mousemove_relative -- -1 1");
        sleep_seconds(1);
        EXPECT_FALSE(program->wait_for_exit(0)) << "ended by a one-pixel jitter";
        expect_a_frame_on_screen(frames);
        xdotool(ending.xdotool);
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
}

TEST_F(Windows, ThePreviewIsAChildOfTheWindowItIsGivenAndEndsWithIt)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    // Under Wine 8 what one process draws into another's window does not reach the screen, so the
    // picture itself cannot be seen here: the host checks the child window it gets, and the saver's end.
    ASSERT_NO_FATAL_FAILURE(start_desktop(640, 480));
    const std::string command = wine->command(PREVIEW_HOST + " '" + WinePrefix::windows_path(SCR) + "' 2", server->display);
    ASSERT_EQ(run_bash(command + " < /dev/null > " + file("host") + " 2> " + file("errors")), 0) << read_file(file("errors"));
    // The host writes its lines as Windows programs do, in text mode: each ends in CR LF.
    EXPECT_EQ(read_file(file("host")), "child 640 x 480 visible\r\nended 0\r\n") << read_file(file("errors"));
}

TEST_F(Windows, TheSettingsSayThereIsNothingToSet)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    for (const char* arguments : {"/c", "", "-C"}) {
        SCOPED_TRACE(std::string("attractor.scr ") + arguments);
        ASSERT_NO_FATAL_FAILURE(start_desktop(1024, 768));
        Background program(wine->command(SCR + " " + arguments, server->display) + " < /dev/null > /dev/null 2> " + file("errors"), dir);
        ASSERT_TRUE(wait_for_window(*server, TITLE, START_SECONDS)) << read_file(file("errors"));
        sleep_seconds(0.5);
        EXPECT_FALSE(program.wait_for_exit(0)) << "ended before the dialog was answered";
        xdotool("key Return");
        EXPECT_EQ(program.wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
}

TEST_F(Windows, AnyOtherCommandLineIsOneLineAndStatusOne)
{
    struct Case {
        const char* arguments;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"/x", "attractor.scr: not understood: \"/x\": use /s to run, /p WINDOW to preview in that window, /c for the settings\n"},
        {"/s /s", "attractor.scr: not understood: \"/s\" \"/s\": use /s to run, /p WINDOW to preview in that window, /c for the settings\n"},
        {"/p", "attractor.scr: not understood: \"/p\": use /s to run, /p WINDOW to preview in that window, /c for the settings\n"},
        {"/p:12x", "attractor.scr: not understood: \"/p:12x\": use /s to run, /p WINDOW to preview in that window, /c for the settings\n"},
        {"/p 99999999", "attractor.scr: no window to preview in: the number after /p names no window\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run_bash(wine->command(SCR + " " + c.arguments) + " < /dev/null > " + file("out") + " 2> " + file("errors")), 1);
        EXPECT_EQ(read_file(file("errors")), c.says);
        EXPECT_EQ(read_file(file("out")), "");
    }
}

}  // namespace
