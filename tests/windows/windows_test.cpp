// The Windows programs under Wine: attractor.exe's stream byte for byte the Linux program's and frame for
// frame the independent model's; a key waiting on standard input and a reader going away end it as on
// Linux; its window and the screen saver's show the stream's frames, each whole in every one of a few
// hundred rapid screenshots, in order, at most one a refresh and 60 a second, on one monitor (Xvfb) and
// on two (Xorg's dummy driver, one of them at 85 Hz); a lone modifier does not end attractor.exe, a key
// does, and anything ends the screen saver; the preview lives and dies with the window it is given; the
// settings and a wrong command line say so. Both carry the icon, their version and their manifest.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/deadline.h"
#include "tests/support/dummy_monitors.h"
#include "tests/support/golden.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"
#include "tests/support/reference.h"
#include "tests/support/screen_frame.h"
#include "tests/support/shown_frames.h"
#include "tests/support/stream_frames.h"
#include "tests/support/wine.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace {

const std::string BUILD = WINDOWS_BUILD_DIR;
const std::string EXE = BUILD + "/attractor.exe";
const std::string SCR = BUILD + "/attractor.scr";
const std::string PREVIEW_HOST = BUILD + "/preview_host.exe";
const std::string LINUX_BIN = ATTRACTOR_BIN;
const std::string TITLE = "attractor";
constexpr int SEED = 2026;
const double START_SECONDS = deadline_seconds();  // Wine's first window in a new prefix comes up by then
const double END_SECONDS = deadline_seconds();    // without a window manager Wine waits a while for a window to go
constexpr int STREAM_FRAMES = 1500;   // more than a window shows before its screenshot
constexpr int RAPID_SHOTS = 300;      // screenshots taken one after another, up to 60 a second
// Frames for the rapid screenshots: 100 s at 60 a second, however slowly a loaded machine takes them (a
// frame past the stream's end would count as none).
constexpr int RAPID_STREAM_FRAMES = 6000;
constexpr double STRETCH_SECONDS = 2;  // frames are counted over at least this long
constexpr int MOST_FRAMES_PER_SECOND = 60;

// Two monitors side by side on Xorg's dummy driver, set with xrandr: one faster than the frames should
// go, one at their rate. Wine sees them as two monitors, the left one the main one.
constexpr Viewport LEFT_MONITOR = {0, 0, 1280, 1024};      // DUMMY0 at 85 Hz
constexpr Viewport RIGHT_MONITOR = {1280, 0, 1920, 1080};  // DUMMY1 at 60 Hz
constexpr int VIRTUAL_WIDTH = 3200, VIRTUAL_HEIGHT = 1080;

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
        wine = std::make_unique<WinePrefix>();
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
        wine = std::make_unique<WinePrefix>(server->display);
        ASSERT_EQ(wine->skip_reason, "");
    }

    // The same on Xorg's dummy driver with the two monitors above; skips when Xorg cannot run here.
    void start_two_monitors()
    {
        if (const std::string reason = dummy_xorg_unavailable(); !reason.empty())
            GTEST_SKIP() << reason;
        server.reset();
        wine.reset();
        server = std::make_unique<XServer>(XServer::DummyXorg{}, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, dir);
        if (server->display.empty())
            GTEST_SKIP() << "Xorg did not start here: " << trimmed(read_file(server->log)).substr(0, 400);
        ASSERT_EQ(set_dummy_monitors(*server, {{LEFT_MONITOR.x, LEFT_MONITOR.y, {MODE_85_HZ}}, {RIGHT_MONITOR.x, RIGHT_MONITOR.y, {MODE_60_HZ}}},
                                     file("xrandr")),
                  "");
        ASSERT_EQ(server->width, RIGHT_MONITOR.x + RIGHT_MONITOR.width) << read_file(file("xrandr"));
        wine = std::make_unique<WinePrefix>(server->display);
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

    // The stream frame `area` of a screenshot shows, or -1 (with `fault` saying why when it is not a
    // frame at all).
    static int frame_in(const std::vector<unsigned char>& shot, int screen_width, const Viewport& area, const std::vector<uint32_t>& frames,
                        std::string& fault)
    {
        const Shown seen = frame_shown(cropped(shot, screen_width, area), area.width, area.height);
        fault = seen.fault;
        return seen.fault.empty() ? frame_index(seen, frames) : -1;
    }

    // Polls screenshots until `area` shows a stream frame after `after`; index -1 if none does in time
    // (a screenshot taken while a key is handled, or the first frames are drawn, may show none).
    int frame_shown_after(int after, const Viewport& area, const std::vector<uint32_t>& frames) const
    {
        const double deadline = monotonic_seconds() + START_SECONDS;
        std::string fault;
        do {
            const int index = frame_in(screenshot(*server, dir), server->width, area, frames, fault);
            if (index > after)
                return index;
            sleep_seconds(0.1);
        } while (monotonic_seconds() < deadline);
        ADD_FAILURE() << "no frame after " << after << " shown in " << area.width << "x" << area.height << " at " << area.x << ", "
                      << area.y << ": " << fault;
        return -1;
    }

    Viewport whole_screen() const { return {0, 0, server->width, server->height}; }

    // What `count` screenshots taken one right after the other (ffmpeg's x11grab, up to 60 a second)
    // show in each of `areas`: per shot, the frame in each area, -1 where it shows none.
    struct RapidShots {
        std::vector<std::vector<int>> frames;  // [shot][area]
        int torn = 0;                          // shots with an area that shows no frame
        std::string first_fault;
    };

    RapidShots rapid_screenshots(int count, const std::vector<Viewport>& areas, const std::vector<uint32_t>& frames) const
    {
        RapidShots shots;
        const size_t shot_bytes = static_cast<size_t>(server->width) * static_cast<size_t>(server->height) * 3;
        const std::string command = "ffmpeg -nostdin -v error -f x11grab -framerate 60 -video_size " + std::to_string(server->width) + "x" +
                                    std::to_string(server->height) + " -i " + server->display + " -frames:v " + std::to_string(count) +
                                    " -f rawvideo -pix_fmt rgb24 - 2> " + file("ffmpeg-errors");
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return shots;
        std::vector<unsigned char> shot(shot_bytes);
        while (std::fread(shot.data(), 1, shot_bytes, pipe) == shot_bytes) {
            std::vector<int> shown;
            bool whole = true;
            for (const Viewport& area : areas) {
                std::string fault;
                shown.push_back(frame_in(shot, server->width, area, frames, fault));
                if (shown.back() < 0 && whole) {
                    whole = false;
                    if (shots.first_fault.empty())
                        shots.first_fault = "shot " + std::to_string(shots.frames.size()) + ", area at " + std::to_string(area.x) + ": " +
                                            (fault.empty() ? "none of the stream's frames" : fault);
                }
            }
            shots.torn += whole ? 0 : 1;
            shots.frames.push_back(shown);
        }
        pclose(pipe);
        return shots;
    }

    // Every shot shows a whole stream frame in every area, in the stream's order, the same frame or the
    // next in all of them (every area gets every frame), and the picture moves. How fast it moves is
    // measured apart (expect_paced_in): shots this big and this many keep the X server busy enough that
    // Wine's pictures reach the screen late, by more at some moments than at others.
    void expect_whole_frames_in_order(const std::vector<Viewport>& areas, const std::vector<uint32_t>& frames) const
    {
        const RapidShots shots = rapid_screenshots(RAPID_SHOTS, areas, frames);
        ASSERT_EQ(shots.frames.size(), static_cast<size_t>(RAPID_SHOTS)) << read_file(file("ffmpeg-errors"));
        EXPECT_EQ(shots.torn, 0) << "of " << RAPID_SHOTS << " screenshots; the first: " << shots.first_fault;
        for (size_t area = 0; area < areas.size(); ++area) {
            SCOPED_TRACE("the area at " + std::to_string(areas[area].x) + ", " + std::to_string(areas[area].y));
            int first = -1, last = -1;
            for (size_t shot = 0; shot < shots.frames.size(); ++shot) {
                const int now = shots.frames[shot][area];
                if (now < 0)
                    continue;
                EXPECT_GE(now, last) << "shot " << shot << " shows an earlier frame than the one before it";
                first = first < 0 ? now : first;
                last = std::max(last, now);
            }
            EXPECT_GT(last, first) << "the picture did not move";
        }
        for (size_t shot = 0; shot < shots.frames.size(); ++shot) {
            const auto [least, most] = std::minmax_element(shots.frames[shot].begin(), shots.frames[shot].end());
            if (*least >= 0) {
                EXPECT_LE(*most - *least, 1) << "shot " << shot << ": the areas are frames apart";
            }
        }
    }

    // At most 60 frames a second go by in `area`, seen in screenshots polled one at a time.
    void expect_paced_in(const Viewport& area, const std::vector<uint32_t>& frames) const
    {
        expect_paced([&](int after) { return frame_shown_after(after, area, frames); }, MOST_FRAMES_PER_SECOND, STRETCH_SECONDS);
    }

    void expect_a_frame_on_screen(const std::vector<uint32_t>& frames) const
    {
        const Shown shown = first_frame_shown(frames);
        EXPECT_EQ(shown.fault, "");
        EXPECT_GT(frame_index(shown, frames), 0) << "the screen shows none of the first " << frames.size() << " frames after the blank one";
    }
};

// What Explorer and a fresh Windows need: 64-bit programs of the windows subsystem (no console window
// opens), importing only DLLs that every Windows has, so nothing has to lie beside them; with no time
// stamp of their build, so that every build gives the same bytes.
TEST(WindowsPrograms, AreSixtyFourBitWindowsProgramsThatNeedOnlySystemDlls)
{
    if (!WINDOWS_PROGRAMS_BUILT)
        GTEST_SKIP() << "the Windows programs are not built here (no mingw-w64: g++-mingw-w64-x86-64)";
    TempDir dir;
    for (const std::string& program : {EXE, SCR}) {
        SCOPED_TRACE(program);
        ASSERT_EQ(run_bash("TZ=UTC x86_64-w64-mingw32-objdump -p " + program + " > " + dir.path + "/headers"), 0);
        ASSERT_EQ(run_bash("grep -E '^Magic|^Subsystem|^Time/Date|DLL Name' " + dir.path + "/headers | tr -s ' \t' ' ' | LC_ALL=C sort > " + dir.path + "/lines"), 0);
        EXPECT_EQ(read_file(dir.path + "/lines"),
                  " DLL Name: GDI32.dll\n DLL Name: KERNEL32.dll\n DLL Name: USER32.dll\n DLL Name: WINMM.dll\n DLL Name: msvcrt.dll\n"
                  "Magic 020b (PE32+)\nSubsystem 00000002 (Windows GUI)\nTime/Date Thu Jan 1 00:00:00 1970\n");
    }
}

// What Explorer shows of each program and what Windows reads before it starts, read back by windres: the
// project's icon in every size, the version information with the build's version, and a manifest that
// runs it as its invoker, per-monitor DPI aware, on Windows 7 to 11, in well-formed XML.
TEST(WindowsPrograms, CarryTheIconTheVersionAndTheManifest)
{
    if (!WINDOWS_PROGRAMS_BUILT)
        GTEST_SKIP() << "the Windows programs are not built here (no mingw-w64: g++-mingw-w64-x86-64)";
    struct Program {
        std::string path, file_name, description;
    };
    const Program programs[] = {
        {EXE, "attractor.exe", "attractor, an animation of an iterated function system's attractor"},
        {SCR, "attractor.scr", "attractor screen saver"},
    };
    const std::string version = ATTRACTOR_VERSION;
    const std::string numbers = version.substr(0, version.find_first_not_of("0123456789."));
    std::string commas = numbers;
    std::replace(commas.begin(), commas.end(), '.', ',');
    TempDir dir;
    for (const Program& program : programs) {
        SCOPED_TRACE(program.path);
        std::string description = program.description;
        std::erase(description, ' ');
        const std::string rc = dir.path + "/" + program.file_name + ".rc";
        ASSERT_EQ(run_bash("x86_64-w64-mingw32-windres -i " + program.path + " -O rc -o " + rc), 0);
        ASSERT_EQ(run_bash("tr -d ' \t' < " + rc + " > " + rc + ".packed"), 0);
        const std::string text = read_file(rc + ".packed");
        // One group icon of eight PNG images, as they come in packaging/icons/, the largest as 256's 0.
        ASSERT_EQ(run_bash("sed -n '/^1 14 .* RT_GROUP_ICON/,/^END/p' " + rc + " | grep -o 'Element no [0-9]*' | wc -l > " + dir.path + "/count"), 0);
        EXPECT_EQ(read_file(dir.path + "/count"), "8\n");
        int index = 1;
        for (const char* side : {"\\020", "\\026", "\\030", "\\040", "\\060", "\\100", "\\200", "\\000"}) {
            SCOPED_TRACE(side);
            const std::string size = std::string("\"") + side + side + "\\000\\000\",1,32,";
            EXPECT_NE(text.find(size), std::string::npos) << "no icon entry " << size;
            EXPECT_NE(text.find(std::to_string(index) + "3/*RT_ICON*/\nBEGIN\n0x474e5089L"), std::string::npos)
                << "icon image " << index << " is not a PNG image";
            ++index;
        }
        for (const std::string& line :
             {"FILEVERSION" + commas + ",0", "PRODUCTVERSION" + commas + ",0", "VALUE\"FileVersion\",\"" + version + "\"",
              "VALUE\"ProductVersion\",\"" + version + "\"", std::string("VALUE\"ProductName\",\"attractor\""),
              "VALUE\"OriginalFilename\",\"" + program.file_name + "\"",
              std::string("VALUE\"LegalCopyright\",\"Copyright2026theattractorauthors,undertheMITlicence\""),
              "VALUE\"FileDescription\",\"" + description + "\""})
            EXPECT_NE(text.find(line + "\n"), std::string::npos) << "the version information lacks " << line;
        // The manifest, id 1, its XML as windres prints it: each line a string, each quote doubled.
        for (const std::string& piece :
             {std::string("124/*RT_MANIFEST*/"), "name=\"\"attractor\"\"version=\"\"" + numbers + ".0\"\"",
              std::string("<requestedExecutionLevellevel=\"\"asInvoker\"\""),
              std::string(">true/pm</dpiAware>"), std::string(">PerMonitorV2</dpiAwareness>"),
              std::string("<supportedOSId=\"\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"\"/>"),   // 7
              std::string("<supportedOSId=\"\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"\"/>"),   // 8
              std::string("<supportedOSId=\"\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"\"/>"),   // 8.1
              std::string("<supportedOSId=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"/>")})  // 10 and 11
            EXPECT_NE(text.find(piece), std::string::npos) << "the manifest lacks " << piece;
    }
    // Windows does not start a program whose manifest is not well-formed XML.
    if (run_bash("command -v python3 > /dev/null") != 0)
        GTEST_SKIP() << "python3 is not installed: the manifest's XML is not checked";
    EXPECT_EQ(run_bash("python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " + BUILD + "/attractor.manifest"), 0);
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
    // Wine reports no refresh rate for Xvfb, so the program assumes 60 a second; unpaced, it would show
    // hundreds more. Each shot is polled for, so one taken while a key is handled does not decide.
    expect_paced_in(whole_screen(), frames);
    xdotool("key space");
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
}

// Wine keeps a window's picture in memory it shares with the X server and does not wait for the server to
// read it: a frame drawn too soon after the last, or copied in pieces, shows in a screenshot as parts of two.
TEST_F(Windows, OnOneMonitorEveryRapidScreenshotShowsOneWholeFrame)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    for (const std::string& program_and_arguments : {EXE, SCR + " /s"}) {
        SCOPED_TRACE(program_and_arguments);
        ASSERT_NO_FATAL_FAILURE(start_desktop(1280, 960));
        const std::vector<uint32_t> frames = windows_stream(SEED, RAPID_STREAM_FRAMES);
        ASSERT_EQ(frames.size(), static_cast<size_t>(RAPID_STREAM_FRAMES));
        // Where it stays: a move would end the screen saver.
        xdotool("mousemove 640 480");
        auto program = start_on_screen(program_and_arguments);
        ASSERT_GT(frame_shown_after(0, whole_screen(), frames), 0);
        expect_paced_in(whole_screen(), frames);
        expect_whole_frames_in_order({whole_screen()}, frames);
        xdotool("key space");
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
}

// The screen saver's two windows each get every frame, whole; attractor.exe on the main monitor, at 85 Hz,
// shows no more than the VGA mode's 60 frames a second.
TEST_F(Windows, OnTwoMonitorsEveryRapidScreenshotShowsWholeFramesAtMostSixtyASecond)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    struct Case {
        std::string program_and_arguments;
        std::vector<Viewport> areas;
    };
    for (const Case& run : {Case{SCR + " /s", {LEFT_MONITOR, RIGHT_MONITOR}}, Case{EXE, {LEFT_MONITOR}}}) {
        SCOPED_TRACE(run.program_and_arguments);
        start_two_monitors();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::vector<uint32_t> frames = windows_stream(SEED, RAPID_STREAM_FRAMES);
        ASSERT_EQ(frames.size(), static_cast<size_t>(RAPID_STREAM_FRAMES));
        xdotool("mousemove " + std::to_string(LEFT_MONITOR.width / 2) + " " + std::to_string(LEFT_MONITOR.height / 2));
        auto program = start_on_screen(run.program_and_arguments);
        for (const Viewport& area : run.areas) {
            ASSERT_GT(frame_shown_after(0, area, frames), 0);
            expect_paced_in(area, frames);
        }
        expect_whole_frames_in_order(run.areas, frames);
        xdotool("key space");
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
}

// As on DOS, where only a key that puts a character in the keyboard buffer ends the run: a character, a
// control character and a key that gives only a scan code end it; modifiers and locks on their own do not.
TEST_F(Windows, ALoneModifierOrLockDoesNotEndTheWindowAnyOtherKeyDoes)
{
    if (const std::string missing = missing_screen_tool(); !missing.empty())
        GTEST_SKIP() << missing;
    // xdotool's names. AltGr reaches a Windows program as a Control and a right Alt, both here (the US
    // layout's ISO_Level3_Shift, a key no PC keyboard has, Wine gives a code of its own). Each lock is
    // pressed twice, to leave it as it was.
    const std::string lone = "Shift_L Shift_R Control_L Control_R Alt_L Alt_R Super_L Super_R "
                             "Caps_Lock Caps_Lock Num_Lock Num_Lock Scroll_Lock Scroll_Lock";
    ASSERT_NO_FATAL_FAILURE(start_desktop(1280, 960));
    const std::vector<uint32_t> frames = windows_stream(SEED, STREAM_FRAMES);
    ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
    for (const char* ending : {"x", "Escape", "F1"}) {
        SCOPED_TRACE(ending);
        auto program = start_on_screen(EXE);
        xdotool("mousemove 640 480");
        xdotool("key " + lone);
        // The program reads its messages after each frame it shows: by the third frame shown after the
        // keys reached the server, it has read them all.
        const int after_keys = frame_shown_after(0, whole_screen(), frames);
        ASSERT_GT(after_keys, 0);
        EXPECT_GT(frame_shown_after(after_keys + 2, whole_screen(), frames), 0) << "the picture stopped";
        EXPECT_FALSE(program->wait_for_exit(0)) << "ended by a modifier or a lock on its own";
        xdotool(std::string("key ") + ending);
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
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
        {"a lone Shift", "key Shift_L"},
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
