// The built program's window on a private Xvfb screen: the screen shows the stream's frames scaled and
// letterboxed with no smoothing and no pointer, also under a window manager and one that was still
// starting; the window tells the desktop its process, host and icon; at most one frame per refresh; a
// key, a close request and a lost display end the run as they should; pipes and files keep the stream;
// animating takes no whole core.
#include <gtest/gtest.h>
#include <signal.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/pbm_stream.h"
#include "tests/support/process.h"
#include "tests/support/reference.h"
#include "tests/support/screen_frame.h"
#include "tests/support/shown_frames.h"
#include "tests/support/stream_frames.h"
#include "tests/support/x_clients.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace {

const std::string BIN = ATTRACTOR_BIN;
const std::string CLOSE_REQUEST = CLOSE_REQUEST_BIN;
const std::string TITLE = "attractor";
constexpr int SEED = 2026;
const double START_SECONDS = deadline_seconds();  // the window must be up by then, even in a sanitizer build
const double END_SECONDS = deadline_seconds();    // a run told to end has ended by then
constexpr int STREAM_FRAMES = 1500;   // more than the window shows before the last screenshot
constexpr int REFRESH_HZ = 60;        // Xvfb tells no refresh rate, so the program assumes this one
constexpr double PACE_SECONDS = 1.5;  // frames are counted over this long
const std::vector<int> ICON_SIDES = {16, 32, 48};
const std::string SMALLEST_ICON = std::string(ATTRACTOR_SOURCE_DIR) + "/packaging/icons/attractor-16.png";

std::vector<uint32_t> stream_frames(int seed, int count, const TempDir& dir)
{
    return stream_frames(BIN, seed, count, dir);
}

struct Screen {
    int width, height;
};

class Window : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<XServer> server;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "ffmpeg", "faketime"})
            if (!have_command(tool))
                GTEST_SKIP() << tool << " is not installed";
    }

    bool start_server(int width, int height)
    {
        server = std::make_unique<XServer>(width, height, dir);
        return !server->display.empty();
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // The program on the test's screen, as a desktop session would start it; `before` goes in front.
    std::string on_screen(const std::string& before = "") const
    {
        return "env -u WAYLAND_DISPLAY DISPLAY=" + server->display + " " + before + " " + BIN;
    }

    // Started in the background with standard output to /dev/null, neither a pipe nor a file.
    std::unique_ptr<Background> start_program(const std::string& command)
    {
        auto program = std::make_unique<Background>(command + " < /dev/null > /dev/null 2> " + file("errors"), dir);
        EXPECT_TRUE(wait_for_window(*server, TITLE, START_SECONDS)) << read_file(file("errors"));
        return program;
    }

    std::string frozen_on_screen() const { return "env FAKETIME_DONT_FAKE_MONOTONIC=1 " + frozen_clock(SEED, on_screen()); }

    void press_key() const { run_bash("DISPLAY=" + server->display + " xdotool key space"); }

    // Pressed again until the run ends: the first may come before the window has the keyboard's focus.
    std::optional<int> end_with_a_key(const Background& program) const
    {
        return end_with_keys(program, [this] { press_key(); }, END_SECONDS);
    }

    Shown shown(int width, int height) const { return frame_shown(screenshot(*server, dir), width, height); }

    Shown first_frame_shown(int width, int height, const std::vector<uint32_t>& frames) const
    {
        return ::first_frame_shown(frames, [&] { return shown(width, height); }, START_SECONDS);
    }

    // A run on the current server shows one of the stream's frames, whole and untouched, then ends on a key.
    void expect_screen_shows_a_frame(const Screen& size, const std::vector<uint32_t>& frames)
    {
        auto program = start_program(frozen_on_screen());
        expect_screen_shows_a_frame(*program, size, frames);
    }

    void expect_screen_shows_a_frame(const Background& program, const Screen& size, const std::vector<uint32_t>& frames)
    {
        // The pointer sits over the picture, so a visible one would spoil the screenshot (x11grab draws it).
        run_bash("DISPLAY=" + server->display + " xdotool mousemove " + std::to_string(size.width / 2) + " " + std::to_string(size.height / 2));
        const Shown shown = first_frame_shown(size.width, size.height, frames);
        EXPECT_EQ(shown.fault, "");
        EXPECT_GT(frame_index(shown, frames), 0) << "the screen shows none of the first " << STREAM_FRAMES << " frames after the blank one";
        press_key();
        EXPECT_EQ(program.wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
    }
};

TEST_F(Window, ScreenShowsTheStreamsFramesScaledAndLetterboxed)
{
    const std::vector<uint32_t> frames = stream_frames(SEED, STREAM_FRAMES, dir);
    ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
    // Twice the frame exactly; bars left and right at 2.25 and at 1.6 (a laptop's screen); bars above and
    // below; and 4.5 times on a 4K screen.
    for (const Screen size : {Screen{1280, 960}, Screen{1920, 1080}, Screen{1366, 768}, Screen{1280, 1024}, Screen{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_TRUE(start_server(size.width, size.height));
        expect_screen_shows_a_frame(size, frames);
        server.reset();
    }
}

TEST_F(Window, FillsTheScreenUnderAWindowManagerToo)
{
    if (!have_command("openbox"))
        GTEST_SKIP() << "openbox is not installed";
    const std::vector<uint32_t> frames = stream_frames(SEED, STREAM_FRAMES, dir);
    const Screen size{1920, 1080};
    ASSERT_TRUE(start_server(size.width, size.height));
    // The window manager, not the program, now decides the window's size: from the program's request
    // for full screen.
    Background window_manager("env DISPLAY=" + server->display + " openbox > " + file("openbox-log") + " 2>&1", dir);
    ASSERT_TRUE(wait_for_window_manager(*server)) << read_file(file("openbox-log"));
    expect_screen_shows_a_frame(size, frames);
}

TEST_F(Window, ComesUpFullScreenOnceAWindowManagerThatWasStartingRuns)
{
    // A session that starts its window manager and the program together: the window manager has said it
    // runs, and is held there (as a loaded machine may hold it) until the program has asked to be shown.
    if (!have_command("openbox"))
        GTEST_SKIP() << "openbox is not installed";
    const std::vector<uint32_t> frames = stream_frames(SEED, STREAM_FRAMES, dir);
    const Screen size{1920, 1080};
    ASSERT_TRUE(start_server(size.width, size.height));
    RootWatch root(*server);
    Background window_manager("env DISPLAY=" + server->display + " openbox > " + file("openbox-log") + " 2>&1", dir);
    ASSERT_TRUE(root.wait_for_property("_NET_SUPPORTING_WM_CHECK", START_SECONDS)) << read_file(file("openbox-log"));
    ASSERT_EQ(kill(window_manager.pid(), SIGSTOP), 0);
    Background program(frozen_on_screen() + " < /dev/null > /dev/null 2> " + file("errors"), dir);
    // The program asks for its monitor right after it asks to be mapped: both requests have then reached
    // the server, and wait for the window manager.
    const bool asked = root.wait_for_message("_NET_WM_FULLSCREEN_MONITORS", START_SECONDS);
    ASSERT_EQ(kill(window_manager.pid(), SIGCONT), 0);
    ASSERT_TRUE(asked) << read_file(file("errors"));
    ASSERT_TRUE(wait_for_window(*server, TITLE, START_SECONDS)) << "the window was never shown; " << read_file(file("errors"));
    const std::string window = window_id(*server, TITLE);
    const std::string state = "DISPLAY=" + server->display + " xprop -id " + window + " _NET_WM_STATE WM_STATE";
    EXPECT_TRUE(wait_until([&] { return command_output(state).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos; }))
        << command_output(state);
    EXPECT_NE(command_output(state).find("window state: Normal"), std::string::npos) << "not managed: " << command_output(state);
    expect_screen_shows_a_frame(program, size, frames);
}

TEST_F(Window, StaysFullScreenWhenAWindowManagerStartsAfterIt)
{
    // `attractor & openbox` in a session's start-up: the window is up before any manager, which then takes
    // it as it finds it, and would frame it as a plain window unless the window had asked for full screen.
    if (!have_command("openbox"))
        GTEST_SKIP() << "openbox is not installed";
    const std::vector<uint32_t> frames = stream_frames(SEED, STREAM_FRAMES, dir);
    const Screen size{1920, 1080};
    ASSERT_TRUE(start_server(size.width, size.height));
    auto program = start_program(frozen_on_screen());
    EXPECT_EQ(first_frame_shown(size.width, size.height, frames).fault, "");
    Background window_manager("env DISPLAY=" + server->display + " openbox > " + file("openbox-log") + " 2>&1", dir);
    ASSERT_TRUE(wait_for_window_manager(*server)) << read_file(file("openbox-log"));
    const std::string state = "DISPLAY=" + server->display + " xprop -id " + window_id(*server, TITLE) + " _NET_WM_STATE WM_STATE";
    EXPECT_TRUE(wait_until([&] { return command_output(state).find("window state: Normal") != std::string::npos; }))
        << "not managed: " << command_output(state);
    EXPECT_NE(command_output(state).find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << command_output(state);
    expect_screen_shows_a_frame(*program, size, frames);
}

TEST_F(Window, TellsTheDesktopItsProcessItsHostAndItsIcon)
{
    if (!have_command("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed (to read the icon's PNG)";
    ASSERT_TRUE(start_server(1280, 960));
    auto program = start_program(on_screen());
    EXPECT_EQ(window_identity_faults(*server, window_id(*server, TITLE), program->pid(), ICON_SIDES, SMALLEST_ICON), "");
    press_key();
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
}

TEST_F(Window, TheWholePictureComesBackWhenTheWindowIsShownAgain)
{
    // Hidden and shown again, the window's old contents are gone: the next frame has to be drawn whole.
    // (Focused again too, since without a window manager the focus went with it.)
    const std::vector<uint32_t> frames = stream_frames(SEED, STREAM_FRAMES, dir);
    const Screen size{1366, 768};
    ASSERT_TRUE(start_server(size.width, size.height));
    auto program = start_program(frozen_on_screen());
    first_frame_shown(size.width, size.height, frames);
    const std::string window = window_id(*server, TITLE);
    run_bash("DISPLAY=" + server->display + " xdotool windowunmap --sync " + window + " windowmap --sync " + window + " windowfocus --sync " + window);
    const Shown shown = whole_frame_shown(frames, [&] { return this->shown(size.width, size.height); }, START_SECONDS);
    EXPECT_EQ(shown.fault, "");
    EXPECT_GT(frame_index(shown, frames), 0);
    press_key();
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
}

TEST_F(Window, ShowsAtMostOneFramePerRefreshAndKeepsAnimating)
{
    const std::vector<uint32_t> frames = stream_frames(SEED, STREAM_FRAMES, dir);
    ASSERT_TRUE(start_server(1280, 960));
    auto program = start_program(frozen_on_screen());
    first_frame_shown(1280, 960, frames);
    expect_paced([&](int) { return frame_index(shown(1280, 960), frames); }, REFRESH_HZ, PACE_SECONDS);
    press_key();
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
}

TEST_F(Window, AKeyPressInTheWindowEndsTheRunWithStatusZero)
{
    ASSERT_TRUE(start_server(1280, 960));
    auto program = start_program(on_screen());
    sleep_seconds(0.3);
    ASSERT_FALSE(program->wait_for_exit(0)) << "ended before the key";
    press_key();
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Window, WhereNoCompositorAnswersTheWindowOpensOnX11)
{
    // WAYLAND_DISPLAY is tried first; a socket nobody listens on, or none at all, leaves X11 next.
    ASSERT_TRUE(start_server(1280, 960));
    ASSERT_EQ(run_bash("python3 -c 'import socket; s = socket.socket(socket.AF_UNIX); s.bind(\"" + file("deaf") + "\")'"), 0);
    for (const std::string& socket : {file("deaf"), file("missing")}) {
        SCOPED_TRACE(socket);
        auto program = start_program(on_screen("WAYLAND_DISPLAY=" + socket));
        ASSERT_FALSE(program->wait_for_exit(0)) << read_file(file("errors"));
        EXPECT_EQ(end_with_a_key(*program), 0);
        EXPECT_EQ(read_file(file("errors")), "");
    }
}

TEST_F(Window, ACloseRequestEndsTheRunWithStatusZero)
{
    ASSERT_TRUE(start_server(1280, 960));
    auto program = start_program(on_screen());
    sleep_seconds(0.3);
    ASSERT_EQ(run_bash("DISPLAY=" + server->display + " " + CLOSE_REQUEST + " " + window_id(*server, TITLE)), 0);
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Window, ALostDisplayEndsTheRunWithOneLineAndStatusOne)
{
    struct Case {
        const char* what;
        const char* xdotool;  // nullptr: the X server itself goes away
        const char* line;
    };
    for (const Case& loss : {Case{"server gone", nullptr, "attractor: lost the connection to the display\n"},
                             Case{"client killed", "windowkill", "attractor: lost the connection to the display\n"},
                             Case{"window destroyed", "windowclose", "attractor: the display refused a request: "}}) {
        SCOPED_TRACE(loss.what);
        ASSERT_TRUE(start_server(1280, 960));
        auto program = start_program(on_screen());
        sleep_seconds(0.3);
        if (loss.xdotool == nullptr)
            server->stop();
        else
            run_bash("DISPLAY=" + server->display + " xdotool " + loss.xdotool + " " + window_id(*server, TITLE));
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 1);
        const std::string errors = read_file(file("errors"));
        EXPECT_EQ(errors.rfind(loss.line, 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        program.reset();
        server.reset();
    }
}

TEST_F(Window, ADisplayLostWhileStartingEndsTheRunWithOneLineAndStatusOne)
{
    // However far the program got (not connected yet, making the window, running),
    // the outcome is one line and status 1, never a crash or Xlib's own lines. The display's number stays
    // the test's once its server has gone, so a program not connected yet finds no other server there.
    for (double delay : {0.0, 0.02, 0.05, 0.1, 0.2, 0.4}) {
        SCOPED_TRACE("after " + std::to_string(delay) + " s");
        ASSERT_TRUE(start_server(1280, 960));
        Background program(on_screen() + " < /dev/null > /dev/null 2> " + file("errors"), dir);
        sleep_seconds(delay);
        server->stop();
        EXPECT_EQ(program.wait_for_exit(START_SECONDS), 1);
        const std::string errors = read_file(file("errors"));
        EXPECT_TRUE(errors.rfind("attractor: lost the connection to the display\n", 0) == 0 ||
                    errors.rfind("attractor: nowhere to draw", 0) == 0) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        server.reset();
    }
}

TEST_F(Window, AWaitingKeyOnStandardInputEndsTheRunAndStaysUnread)
{
    ASSERT_TRUE(start_server(1280, 960));
    std::ofstream(file("keys")) << "q\n";
    const std::string command = "{ " + on_screen() + " > /dev/null 2> " + file("errors") + "; echo $? > " + file("status") +
                                "; cat > " + file("rest") + "; } < " + file("keys");
    ASSERT_EQ(run_bash(command), 0);
    // Status 0 and no words: the window opened (without it there would be nowhere to draw) and the key ended it.
    EXPECT_EQ(read_file(file("status")), "0\n");
    EXPECT_EQ(read_file(file("errors")), "");
    EXPECT_EQ(read_file(file("rest")), "q\n");
}

TEST_F(Window, APipeOrAFileKeepsTheStreamOnADesktop)
{
    ASSERT_TRUE(start_server(1280, 960));
    std::ofstream(file("keys")) << "q\n";
    constexpr int PIPED_FRAMES = 3;
    struct Case {
        std::string input, output;
        int frames;  // after the blank one
    };
    // A waiting key ends the file's run after one frame; head going away ends the pipe's.
    for (const Case& run : {Case{"/dev/null", "| head -c " + std::to_string((PIPED_FRAMES + 1) * PBM_IMAGE_BYTES) + " > " + file("stream"), PIPED_FRAMES},
                            Case{file("keys"), "> " + file("stream"), 1}}) {
        SCOPED_TRACE(run.output);
        ASSERT_EQ(run_bash("set -o pipefail; " + frozen_clock(SEED, on_screen()) + " < " + run.input + " " + run.output), 0);
        EXPECT_EQ(stream_frame_crcs(read_file(file("stream"))), frame_crcs(SEED, run.frames));
    }
}

TEST_F(Window, NoDisplayServerMeansNoWindow)
{
    ASSERT_TRUE(start_server(1280, 960));
    const std::string command = on_screen("DISPLAY=:65000") + " < /dev/null > /dev/null 2> " + file("errors");
    EXPECT_EQ(run_bash(command), 1);
    const std::string errors = read_file(file("errors"));
    EXPECT_EQ(errors.rfind("attractor: nowhere to draw", 0), 0u) << errors;
    EXPECT_NE(errors.find("cannot connect to the display :65000"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(Window, AClosedStandardInputIsNoKey)
{
    // Started with <&-, descriptor 0 must not become the display's connection, whose bytes the key
    // test would take for a key: pointer motion makes the server send events all the time.
    ASSERT_TRUE(start_server(1280, 960));
    Background program(on_screen() + " <&- > /dev/null 2> " + file("errors"), dir);
    ASSERT_TRUE(wait_for_window(*server, TITLE, START_SECONDS)) << read_file(file("errors"));
    EXPECT_EQ(run_bash("test \"$(readlink /proc/" + std::to_string(program.pid()) + "/fd/0)\" = /dev/null"), 0)
        << "standard input is not /dev/null";
    for (int step = 0; step < 20; ++step) {
        run_bash("DISPLAY=" + server->display + " xdotool mousemove " + std::to_string(100 + 50 * step) + " " + std::to_string(100 + 30 * step));
        sleep_seconds(0.05);
    }
    EXPECT_FALSE(program.wait_for_exit(0.5)) << "the pointer's motion ended the run";
    press_key();
    EXPECT_EQ(program.wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Window, ARefusedConnectionIsOneLineThatSaysSo)
{
    // Xlib prints the server's refusal itself; the program's line must be the only one, and name the cause.
    if (!have_command("xauth"))
        GTEST_SKIP() << "xauth is not installed";
    server = std::make_unique<XServer>(1280, 960, dir, true);
    ASSERT_FALSE(server->display.empty());
    std::ofstream(file("no-cookies")).flush();
    const std::string command = on_screen("XAUTHORITY=" + file("no-cookies")) + " < /dev/null > /dev/null 2> " + file("errors");
    EXPECT_EQ(run_bash(command), 1);
    const std::string errors = read_file(file("errors"));
    EXPECT_EQ(errors.rfind("attractor: nowhere to draw", 0), 0u) << errors;
    EXPECT_NE(errors.find("the display refused the connection"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(Window, ADescriptorLimitThatStopsTheConnectionIsNamed)
{
    // Limits from too few to start the program at all up to enough for the window. A run ends at once
    // on the waiting key wherever its window opens; where none opens, its one line names the limit.
    ASSERT_TRUE(start_server(1280, 960));
    std::ofstream(file("key")) << "q";
    int refused = 0;
    for (int limit = 3; limit <= 12; ++limit) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        const int status = run_bash(on_screen("sh -c 'ulimit -n " + std::to_string(limit) + " && exec \"$0\"'") + " < " + file("key") +
                                    " > /dev/null 2> " + file("errors"));
        const std::string errors = read_file(file("errors"));
        if (status == 127 && errors.find("error while loading shared libraries") != std::string::npos)
            continue;
        if (status == 0)
            continue;
        ++refused;
        EXPECT_EQ(status, 1) << errors;
        EXPECT_EQ(errors.rfind("attractor: nowhere to draw", 0), 0u) << errors;
        EXPECT_NE(errors.find("cannot connect to the display " + server->display + ": Too many open files (at most " +
                              std::to_string(limit) + ", ulimit -n)"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    EXPECT_GT(refused, 0) << "no limit stopped the connection";
}

TEST_F(Window, TheTestServerIsReapedEvenWhenItEndedOnItsOwn)
{
    // A server that died first is a zombie of this process until reaped: stop() must not wait for it forever.
    ASSERT_TRUE(start_server(640, 480));
    const int pid = server->pid;
    kill(pid, SIGKILL);
    ASSERT_TRUE(wait_until([&] { return read_file("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos; }))
        << "the killed server did not become a zombie";
    server->stop();
    EXPECT_NE(run_bash("test -e /proc/" + std::to_string(pid)), 0) << "the server was not reaped";
}

TEST_F(Window, AnimatingDoesNotUseAWholeCore)
{
    ASSERT_TRUE(start_server(1280, 960));
    auto program = start_program(on_screen());
    const int pid = program->pid();
    sleep_seconds(1);
    const CpuShares shares = cpu_shares(pid, server->pid, 3);
    ASSERT_FALSE(program->wait_for_exit(0)) << read_file(file("errors"));
    EXPECT_LT(shares.program, 0.75) << shares.program * shares.wall << " s of CPU in " << shares.wall << " s";
    press_key();
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
}

}  // namespace
