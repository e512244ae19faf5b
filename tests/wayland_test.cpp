// The built program's window on a private headless sway: natively on Wayland, the output shows the
// stream's frames scaled with no smoothing, one per refresh; a key and the compositor's close end the
// run with status 0, a compositor gone with one line and status 1; and through Xwayland, whichever
// driver SDL is made to take, the output shows the frames all the same.
#include <gtest/gtest.h>
#include <signal.h>
#include <algorithm>
#include <memory>
#include <vector>
#include "tests/support/compositor.h"
#include "tests/support/desktop.h"
#include "tests/support/process.h"
#include "tests/support/screen_frame.h"
#include "tests/support/stream_frames.h"

namespace {

const std::string BIN = ATTRACTOR_BIN;
const std::string TITLE = "attractor";
constexpr int SEED = 2026;
constexpr double START_SECONDS = 20;  // the window must be up by then, even in a sanitizer build
constexpr double END_SECONDS = 5;     // a run told to end has ended by then
constexpr int STREAM_FRAMES = 1500;   // more than the window shows before the last screenshot
constexpr int REFRESH_HZ = 60;        // the headless output's refresh rate
// Twice the frame: each frame pixel is a 2 x 2 block, with no bars.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 960;

class Wayland : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Compositor> compositor;

    void SetUp() override
    {
        if (!have_compositor())
            GTEST_SKIP() << "sway, swaymsg, grim or wtype is not installed";
        if (!have_command("faketime"))
            GTEST_SKIP() << "faketime is not installed";
    }

    void start_compositor(bool xwayland)
    {
        compositor = std::make_unique<Compositor>(WIDTH, HEIGHT, dir, xwayland);
        if (compositor->wayland_display.empty())
            GTEST_SKIP() << "sway did not start: " << read_file(compositor->log);
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // The program on the compositor, as its session would start it: as its user, with an X display
    // only where the compositor has Xwayland. `variables` go in front.
    std::string program_command(const std::string& variables) const
    {
        return "env -u DISPLAY " + compositor->environment() + " " + variables + " " + compositor->runnable_by_its_user(BIN);
    }

    std::string on_output(const std::string& variables = "") const { return compositor->as_its_user(program_command(variables)); }

    // libfaketime is loaded once the user is switched: its semaphore, named for the process id, is then the user's.
    std::string frozen_on_output(const std::string& variables = "") const
    {
        return compositor->as_its_user("env FAKETIME_DONT_FAKE_MONOTONIC=1 " +
                                       frozen_clock(SEED, program_command(variables), compositor->runnable_by_its_user(with_clock_script())));
    }

    // Started in the background with standard output to /dev/null, neither a pipe nor a file.
    std::unique_ptr<Background> start_program(const std::string& command)
    {
        auto program = std::make_unique<Background>(command + " < /dev/null > /dev/null 2> " + file("errors"), dir);
        EXPECT_TRUE(compositor->wait_for_window(TITLE, START_SECONDS)) << read_file(file("errors"));
        return program;
    }

    Shown shown() const { return frame_shown(compositor->screenshot(), compositor->width, compositor->height); }

    // The first screenshot that shows a frame after the blank one.
    Shown first_frame_shown(const std::vector<uint32_t>& frames) const
    {
        const double deadline = monotonic_seconds() + START_SECONDS;
        Shown now = shown();
        while (frame_index(now, frames) <= 0 && monotonic_seconds() < deadline) {
            sleep_seconds(0.2);
            now = shown();
        }
        return now;
    }

    // Pressed again until the run ends: the first may come before the program has its keyboard.
    std::optional<int> end_with_a_key(const Background& program) const
    {
        const double deadline = monotonic_seconds() + END_SECONDS;
        while (monotonic_seconds() < deadline) {
            compositor->press_key("space");
            if (const std::optional<int> status = program.wait_for_exit(0.2))
                return status;
        }
        return program.wait_for_exit(0);
    }

    // The output shows one of the stream's frames, whole and untouched, and a second later a later one,
    // no sooner than the refresh allows; then a key ends the run.
    void expect_output_shows_the_frames(const std::string& command)
    {
        const std::vector<uint32_t> frames = stream_frames(BIN, SEED, STREAM_FRAMES, dir);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
        auto program = start_program(command);
        const Shown first = first_frame_shown(frames);
        const double first_taken = monotonic_seconds();
        EXPECT_EQ(first.fault, "");
        const int first_index = frame_index(first, frames);
        EXPECT_GT(first_index, 0) << "the output shows none of the first " << STREAM_FRAMES << " frames after the blank one";
        sleep_seconds(1.5);
        const Shown second = shown();
        const double elapsed = monotonic_seconds() - first_taken;
        EXPECT_EQ(second.fault, "");
        const int second_index = frame_index(second, frames);
        EXPECT_GT(second_index, first_index) << "the picture did not move on";
        // Generous: a quarter more than the refresh rate allows, and two frames for where the shots fell.
        EXPECT_LE(second_index - first_index, static_cast<int>(REFRESH_HZ * 1.25 * elapsed) + 2) << "over " << elapsed << " s";
        EXPECT_EQ(end_with_a_key(*program), 0) << read_file(file("errors"));
    }
};

TEST_F(Wayland, OutputShowsTheStreamsFramesOnePerRefresh)
{
    start_compositor(false);
    expect_output_shows_the_frames(frozen_on_output());
}

TEST_F(Wayland, ANewOutputModeIsFilledAgain)
{
    // Bars left and right now: the picture is laid out again for the window's new size.
    start_compositor(false);
    const std::vector<uint32_t> frames = stream_frames(BIN, SEED, STREAM_FRAMES, dir);
    auto program = start_program(frozen_on_output());
    ASSERT_GT(frame_index(first_frame_shown(frames), frames), 0);
    ASSERT_EQ(compositor->command("output HEADLESS-1 mode 1920x1080"), 0);
    compositor->width = 1920;
    compositor->height = 1080;
    sleep_seconds(0.5);
    const Shown now = first_frame_shown(frames);
    EXPECT_EQ(now.fault, "");
    EXPECT_GT(frame_index(now, frames), 0);
    EXPECT_EQ(end_with_a_key(*program), 0) << read_file(file("errors"));
}

TEST_F(Wayland, AKeyEndsTheRunWithStatusZero)
{
    start_compositor(false);
    auto program = start_program(on_output());
    sleep_seconds(0.3);
    ASSERT_FALSE(program->wait_for_exit(0)) << "ended before the key: " << read_file(file("errors"));
    EXPECT_EQ(end_with_a_key(*program), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Wayland, TheCompositorClosingTheWindowEndsTheRunWithStatusZero)
{
    start_compositor(false);
    auto program = start_program(on_output());
    sleep_seconds(0.3);
    ASSERT_EQ(compositor->command("'[app_id=\"" + TITLE + "\"] kill'"), 0);
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Wayland, ALostCompositorEndsTheRunWithOneLineAndStatusOne)
{
    // Stopped as a session ends, or crashed: either way the connection is gone under the program.
    for (const int signal_number : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal_number));
        start_compositor(false);
        auto program = start_program(on_output());
        sleep_seconds(0.3);
        compositor->stop(signal_number);
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 1);
        const std::string errors = read_file(file("errors"));
        EXPECT_EQ(errors.rfind("attractor: lost the connection to the display (", 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        program.reset();
        compositor.reset();
    }
}

TEST_F(Wayland, AnimatingDoesNotUseAWholeCore)
{
    start_compositor(false);
    auto program = start_program(on_output());
    const int pid = program->pid();
    sleep_seconds(1);
    const CpuShares shares = cpu_shares(pid, compositor->pid, 3);
    ASSERT_FALSE(program->wait_for_exit(0)) << read_file(file("errors"));
    EXPECT_LT(shares.program, 0.75) << shares.program * shares.wall << " s of CPU in " << shares.wall << " s";
    EXPECT_EQ(end_with_a_key(*program), 0);
}

// With both X and Wayland at hand, whichever driver SDL takes draws the frames.
class ThroughXwayland : public Wayland, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThroughXwayland, OutputShowsTheStreamsFrames)
{
    if (!have_command("Xwayland"))
        GTEST_SKIP() << "Xwayland is not installed";
    start_compositor(true);
    expect_output_shows_the_frames(frozen_on_output(std::string("SDL_VIDEODRIVER=") + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Wayland, ThroughXwayland, ::testing::Values("x11", "wayland"));

}  // namespace
