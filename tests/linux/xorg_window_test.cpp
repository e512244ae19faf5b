// The window on a real Xorg (the dummy video driver) with two monitors of different sizes and refresh
// rates side by side, set with xrandr: the window covers exactly the monitor that holds the pointer,
// without a window manager and under openbox, shows the stream's frames there and leaves the other
// monitor alone, at most 60 frames a second and one per refresh, in little memory; a lone Shift does not
// end it, a key does; it follows its monitor into a new mode; and a storm of mode changes on the other
// monitor does not hurry its frames.
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/dummy_monitors.h"
#include "tests/support/mode_storm.h"
#include "tests/support/process.h"
#include "tests/support/screen_frame.h"
#include "tests/support/shown_frames.h"
#include "tests/support/stream_frames.h"
#include "tests/support/x_clients.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace {

const std::string BIN = ATTRACTOR_BIN;
const std::string TITLE = "attractor";
constexpr int SEED = 2026;
const double START_SECONDS = deadline_seconds();  // the window is up, and a server or window manager ready, by then
const double END_SECONDS = deadline_seconds();    // a run told to end has ended by then
constexpr double STRETCH_SECONDS = 2; // frames are counted over this long
constexpr int STREAM_FRAMES = 1500;   // more than are shown before the last screenshot
constexpr long MOST_RESIDENT_KILOBYTES = 16 * 1024;
constexpr int MOST_FRAMES_PER_SECOND = 60;
// Room for the two monitors side by side.
constexpr int VIRTUAL_WIDTH = 3200, VIRTUAL_HEIGHT = 1080;

struct Geometry {
    int x, y, width, height;
};

const Geometry LEFT = {0, 0, 1280, 1024};      // DUMMY0 at 85 Hz
const Geometry RIGHT = {1280, 0, 1920, 1080};  // DUMMY1 at 60 Hz

class XorgWindow : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<XServer> server;
    std::unique_ptr<Background> window_manager;
    std::vector<uint32_t> frames;

    void SetUp() override
    {
        for (const char* tool : {"xdotool", "ffmpeg", "faketime"})
            if (!have_command(tool))
                GTEST_SKIP() << tool << " is not installed";
        if (const std::string reason = dummy_xorg_unavailable(); !reason.empty())
            GTEST_SKIP() << reason;
        server = std::make_unique<XServer>(XServer::DummyXorg{}, VIRTUAL_WIDTH, VIRTUAL_HEIGHT, dir);
        if (server->display.empty())
            GTEST_SKIP() << "Xorg did not start here: " << trimmed(read_file(server->log)).substr(0, 400);
        ASSERT_EQ(set_dummy_monitors(*server, {{LEFT.x, LEFT.y, {MODE_85_HZ}}, {RIGHT.x, RIGHT.y, {MODE_60_HZ, MODE_30_HZ}}}, file("xrandr")), "");
        ASSERT_EQ(on_display("xrandr --listmonitors | head -1"), "Monitors: 2");
        frames = stream_frames(BIN, SEED, STREAM_FRAMES, dir);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // A command's output on the test's display, without its last line end.
    std::string on_display(const std::string& command) const
    {
        run_bash("DISPLAY=" + server->display + " " + command + " > " + file("output") + " 2>&1");
        return trimmed(read_file(file("output")));
    }

    void start_window_manager()
    {
        window_manager = std::make_unique<Background>("env DISPLAY=" + server->display + " openbox > " + file("openbox-log") + " 2>&1", dir);
        EXPECT_TRUE(wait_for_window_manager(*server)) << read_file(file("openbox-log"));
    }

    std::unique_ptr<Background> start_program()
    {
        const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=" + server->display + " FAKETIME_DONT_FAKE_MONOTONIC=1 " +
                                    frozen_clock(SEED, BIN);
        auto program = std::make_unique<Background>(command + " < /dev/null > /dev/null 2> " + file("errors"), dir);
        EXPECT_TRUE(wait_for_window(*server, TITLE, START_SECONDS)) << read_file(file("errors"));
        return program;
    }

    Geometry window_geometry() const
    {
        const std::string id = window_id(*server, TITLE);
        std::istringstream values(on_display("xwininfo -id " + id +
                                             " | awk '/Absolute upper-left X:/ {print $4} /Absolute upper-left Y:/ {print $4} "
                                             "/Width:/ {print $2} /Height:/ {print $2}'"));
        Geometry geometry = {-1, -1, -1, -1};
        values >> geometry.x >> geometry.y >> geometry.width >> geometry.height;
        return geometry;
    }

    // Polls until the window has the geometry (a window manager or a new mode may take a moment).
    bool window_covers(const Geometry& expected) const
    {
        const double deadline = monotonic_seconds() + START_SECONDS;
        for (;;) {
            const Geometry now = window_geometry();
            if (now.x == expected.x && now.y == expected.y && now.width == expected.width && now.height == expected.height)
                return true;
            if (monotonic_seconds() >= deadline) {
                ADD_FAILURE() << "the window is " << now.width << "x" << now.height << "+" << now.x << "+" << now.y << ", not "
                              << expected.width << "x" << expected.height << "+" << expected.x << "+" << expected.y;
                return false;
            }
            sleep_seconds(0.05);
        }
    }

    // The first screenshot whose part `area` shows one of the stream's frames after `after`, exactly and
    // letterboxed, and whose part `untouched` (when not empty) is as `before` showed it; -1 if none does
    // in time (a shot during a whole redraw shows no frame).
    int frame_shown_after(int after, const Geometry& area, const Geometry& untouched = {}, const std::vector<unsigned char>& before = {})
    {
        std::vector<unsigned char> shot;
        auto take = [&] {
            shot = screenshot(*server, dir);
            return frame_shown(cropped(shot, server->width, {area.x, area.y, area.width, area.height}), area.width, area.height);
        };
        const int index = ::frame_shown_after(after, frames, take, START_SECONDS, std::to_string(area.width) + "x" + std::to_string(area.height));
        if (index > after && untouched.width > 0 &&
            cropped(shot, server->width, {untouched.x, untouched.y, untouched.width, untouched.height}) != before) {
            ADD_FAILURE() << "the other monitor's part of the screen changed";
            return -1;
        }
        return index;
    }

    void expect_paced(const Geometry& area, double per_second, double allowance = GENEROUS)
    {
        ::expect_paced([&](int after) { return frame_shown_after(after, area); }, per_second, STRETCH_SECONDS, allowance);
    }

    void key(const char* name) const { run_bash("DISPLAY=" + server->display + " xdotool key " + name); }
};

TEST_F(XorgWindow, CoversTheMonitorWithThePointerWithAndWithoutAWindowManager)
{
    struct Case {
        bool window_manager;
        Geometry monitor, other;
    };
    for (const Case& run : {Case{false, LEFT, RIGHT}, Case{false, RIGHT, LEFT}, Case{true, LEFT, RIGHT}, Case{true, RIGHT, LEFT}}) {
        SCOPED_TRACE(std::string(run.window_manager ? "under openbox" : "no window manager") + ", on the monitor at x " +
                     std::to_string(run.monitor.x));
        if (run.window_manager && !window_manager) {
            if (!have_command("openbox"))
                GTEST_SKIP() << "openbox is not installed";
            start_window_manager();
        }
        on_display("xdotool mousemove " + std::to_string(run.monitor.x + run.monitor.width / 2) + " " +
                   std::to_string(run.monitor.y + run.monitor.height / 2));
        const std::vector<unsigned char> before =
            cropped(screenshot(*server, dir), server->width, {run.other.x, run.other.y, run.other.width, run.other.height});
        auto program = start_program();
        EXPECT_TRUE(window_covers(run.monitor));
        EXPECT_GT(frame_shown_after(0, run.monitor, run.other, before), 0);
        expect_paced(run.monitor, MOST_FRAMES_PER_SECOND);
        const long resident = resident_kilobytes(program->pid());
        EXPECT_GT(resident, 0);
        EXPECT_LE(resident, MOST_RESIDENT_KILOBYTES);
        key("shift");
        EXPECT_FALSE(program->wait_for_exit(1)) << "a lone Shift ended the run";
        key("space");
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
        EXPECT_EQ(read_file(file("errors")), "");
    }
}

TEST_F(XorgWindow, FollowsItsMonitorIntoANewModeAndItsRefresh)
{
    for (const bool under_window_manager : {false, true}) {
        SCOPED_TRACE(under_window_manager ? "under openbox" : "no window manager");
        if (under_window_manager) {
            if (!have_command("openbox"))
                GTEST_SKIP() << "openbox is not installed";
            start_window_manager();
        }
        ASSERT_EQ(set_dummy_mode(*server, 1, MODE_60_HZ, RIGHT.x, RIGHT.y, file("xrandr")), "");
        on_display("xdotool mousemove " + std::to_string(RIGHT.x + RIGHT.width / 2) + " " + std::to_string(RIGHT.height / 2));
        auto program = start_program();
        ASSERT_TRUE(window_covers(RIGHT));
        EXPECT_GT(frame_shown_after(0, RIGHT), 0);
        // 1600 x 900 at 30 Hz: the window follows the new size, and the frames the new refresh.
        const Geometry smaller = {1280, 0, 1600, 900};
        ASSERT_EQ(set_dummy_mode(*server, 1, MODE_30_HZ, smaller.x, smaller.y, file("xrandr")), "");
        // The server keeps the pointer on a monitor while the mode changes, which may leave it at the
        // edge, where the screenshots would show its shape.
        on_display("xdotool mousemove " + std::to_string(smaller.x + smaller.width / 2) + " " + std::to_string(smaller.height / 2));
        EXPECT_TRUE(window_covers(smaller));
        EXPECT_GT(frame_shown_after(0, smaller), 0);
        expect_paced(smaller, MODE_30_HZ.hz);
        key("space");
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
        EXPECT_EQ(read_file(file("errors")), "");
    }
}

// Each of the storm's mode changes on the other monitor, many a second, is news of the monitors that the
// window follows (it stays where it is) and redraws its frame for, never a reason to show the next one
// sooner: the frames stay at most 60 a second on the 85 Hz monitor, without and under a window manager.
TEST_F(XorgWindow, AStormOfModeChangesOnTheOtherMonitorDoesNotHurryTheFrames)
{
    for (const bool under_window_manager : {false, true}) {
        SCOPED_TRACE(under_window_manager ? "under openbox" : "no window manager");
        if (under_window_manager) {
            if (!have_command("openbox"))
                GTEST_SKIP() << "openbox is not installed";
            start_window_manager();
        }
        on_display("xdotool mousemove " + std::to_string(LEFT.x + LEFT.width / 2) + " " + std::to_string(LEFT.y + LEFT.height / 2));
        auto program = start_program();
        ASSERT_TRUE(window_covers(LEFT));
        ASSERT_GT(frame_shown_after(0, LEFT), 0);
        {
            const ModeStorm storm(*server, 1, MODE_60_HZ, MODE_30_HZ, RIGHT.x, RIGHT.y, file("xrandr"));
            ASSERT_EQ(storm.fault(), "");
            const int switches = storm.switches();
            expect_paced(LEFT, MOST_FRAMES_PER_SECOND, AT_MOST);
            EXPECT_EQ(storm.fault(), "");
            EXPECT_GT(storm.switches(), switches) << "no mode changed while the frames were counted";
        }
        key("space");
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0) << read_file(file("errors"));
        EXPECT_EQ(read_file(file("errors")), "");
    }
}

}  // namespace
