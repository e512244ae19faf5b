// attractor-saver end to end on private Xvfb screens: in a window the test made (the stream's frames,
// following resizes, ending quietly when the window goes or on a signal), its command line's errors,
// its own window (which tells the desktop its process, host and icon), and under the real xscreensaver
// daemon as a user has it; and on a real Xorg's monitors, its pace, also under a storm of mode changes.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/dummy_monitors.h"
#include "tests/support/mode_storm.h"
#include "tests/support/process.h"
#include "tests/support/screen_frame.h"
#include "tests/support/screensaver_daemon.h"
#include "tests/support/shown_frames.h"
#include "tests/support/stream_frames.h"
#include "tests/support/x_clients.h"
#include "tests/support/x_server.h"
#include "tests/support/x_windows.h"

namespace {

const std::string SAVER = SAVER_BIN;
const std::string ATTRACTOR = ATTRACTOR_BIN;
const std::string CLOSE_REQUEST = CLOSE_REQUEST_BIN;
const std::string LIBFAKETIME = LIBFAKETIME_PATH;
constexpr int SEED = 2026;
const double START_SECONDS = deadline_seconds();  // a frame is shown by then, even in a sanitizer build
const double END_SECONDS = deadline_seconds();    // a run told to end has ended by then
constexpr int STREAM_FRAMES = 1500;   // more than are shown before the last screenshot
const std::vector<int> ICON_SIDES = {16, 32, 48};
const std::string SMALLEST_ICON = std::string(ATTRACTOR_SOURCE_DIR) + "/packaging/icons/attractor-16.png";
// The screen is larger than the test's window so that the pointer, which x11grab draws, can stay off it.
constexpr int SCREEN_WIDTH = 1600, SCREEN_HEIGHT = 1000;

struct Area {
    int width, height;
};

class Saver : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<XServer> server;
    std::vector<uint32_t> frames;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "ffmpeg", "faketime"})
            if (!have_command(tool))
                GTEST_SKIP() << tool << " is not installed";
        if (!std::filesystem::exists(LIBFAKETIME))
            GTEST_SKIP() << "libfaketime.so.1 is not installed";
    }

    bool start_server(int width = SCREEN_WIDTH, int height = SCREEN_HEIGHT)
    {
        server = std::make_unique<XServer>(width, height, dir);
        return !server->display.empty();
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // The module on the test's screen under the frozen clock of SEED, standard output and errors to files.
    std::unique_ptr<Background> start_saver(const std::string& arguments, const std::string& environment = "")
    {
        const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=" + server->display + " FAKETIME_DONT_FAKE_MONOTONIC=1 " + environment + " " +
                                    frozen_clock(SEED, SAVER + " " + arguments);
        return std::make_unique<Background>(command + " < /dev/null > " + file("output") + " 2> " + file("errors"), dir);
    }

    // The first screenshot of the area that shows one of the stream's frames after `after`; a shot taken
    // before the module has drawn, or during a whole repaint (black, then the frame), shows none, so shots
    // are taken until one does.
    int frame_shown_after(int after, const Area& area, double seconds = START_SECONDS)
    {
        return ::frame_shown_after(
            after, frames, [&] { return frame_shown(cropped(screen(), server->width, {0, 0, area.width, area.height}), area.width, area.height); },
            seconds, std::to_string(area.width) + "x" + std::to_string(area.height));
    }

    // ffmpeg reads an 8-bit screen's pixels as fixed colours, ImageMagick's import through its colormap.
    bool colormapped = false;
    std::vector<unsigned char> screen() const
    {
        if (!colormapped)
            return screenshot(*server, dir);
        const std::string shot = file("screen.rgb");
        std::remove(shot.c_str());
        run_bash("import -display " + server->display + " -window root -depth 8 rgb:" + shot);
        const std::string bytes = read_file(shot);
        return {bytes.begin(), bytes.end()};
    }

    void expect_quiet() const
    {
        EXPECT_EQ(read_file(file("output")), "");
        EXPECT_EQ(read_file(file("errors")), "");
    }
};

// A window of the test's own, as a locker or a preview pane makes one, at the screen's top left.
class TestWindow {
public:
    TestWindow(const XServer& server, const Area& area)
    {
        connection = XOpenDisplay(server.display.c_str());
        if (connection == nullptr)
            return;
        const int screen = DefaultScreen(connection);
        window = XCreateSimpleWindow(connection, RootWindow(connection, screen), 0, 0, static_cast<unsigned>(area.width),
                                     static_cast<unsigned>(area.height), 0, WhitePixel(connection, screen), WhitePixel(connection, screen));
        XMapWindow(connection, window);
        XSync(connection, False);
    }
    ~TestWindow()
    {
        if (connection != nullptr)
            XCloseDisplay(connection);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    void resize(const Area& area)
    {
        XResizeWindow(connection, window, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
        XSync(connection, False);
    }
    void destroy()
    {
        XDestroyWindow(connection, window);
        XSync(connection, False);
    }
    std::string hex() const
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window);
        return text;
    }
    // The window's pixels, top left `area` of it, as the test's connection reads them.
    std::string pixels(const Area& area) const
    {
        XImage* image = XGetImage(connection, window, 0, 0, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return "";
        std::string bytes(image->data, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(area.height));
        XDestroyImage(image);
        return bytes;
    }
    // The picture in `area` changes before the tests' deadline.
    bool moves(const Area& area) const
    {
        const std::string before = pixels(area);
        return wait_until([&] { return pixels(area) != before; });
    }

    Display* connection = nullptr;
    Window window = 0;
};

class GivenWindow : public Saver {
protected:
    std::unique_ptr<TestWindow> window;

    void SetUp() override
    {
        Saver::SetUp();
        if (IsSkipped())
            return;
        frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
        ASSERT_TRUE(start_server());
        window = std::make_unique<TestWindow>(*server, Area{1280, 960});
        ASSERT_NE(window->connection, nullptr);
        run_bash("DISPLAY=" + server->display + " xdotool mousemove " + std::to_string(SCREEN_WIDTH - 1) + " " +
                 std::to_string(SCREEN_HEIGHT - 1));
    }
};

TEST_F(GivenWindow, EveryWayOfNamingTheWindowDrawsTheStreamsFramesInIt)
{
    struct Case {
        std::string arguments, environment;
    };
    const std::string decimal = std::to_string(window->window);
    for (const Case& naming : {Case{"-window-id " + window->hex(), ""}, Case{"--window-id " + decimal, ""},
                               Case{"-root", "XSCREENSAVER_WINDOW=" + window->hex()}, Case{"--root", "XSCREENSAVER_WINDOW=" + decimal},
                               Case{"-window-id " + window->hex(), "XSCREENSAVER_WINDOW=0x1"}}) {
        SCOPED_TRACE(naming.environment + " " + naming.arguments);
        auto saver = start_saver(naming.arguments, naming.environment);
        EXPECT_GT(frame_shown_after(0, {1280, 960}), 0);
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
        // The next run starts on a white window again, so a frame left over cannot pass for a new one.
        XClearWindow(window->connection, window->window);
        XSync(window->connection, False);
    }
}

TEST_F(GivenWindow, FollowsResizesWithBarsWhereTheShapeNeedsThem)
{
    auto saver = start_saver("-window-id " + window->hex());
    int last = frame_shown_after(0, {1280, 960});
    // Bars left and right, bars above and below, the frame's own size, and twice it exactly again.
    for (const Area area : {Area{1280, 720}, Area{1000, 960}, Area{640, 480}, Area{800, 600}, Area{1280, 960}}) {
        SCOPED_TRACE(std::to_string(area.width) + "x" + std::to_string(area.height));
        window->resize(area);
        last = frame_shown_after(last, area);
        ASSERT_GT(last, 0);
    }
    window->destroy();
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

TEST_F(GivenWindow, ShowsAtMostOneFramePerPeriodAndKeepsAnimating)
{
    // Xvfb tells no refresh rate, so the default is 60 a second; -delay sets the period itself. The clock
    // is libfaketime's with the monotonic clock left alone, under which a sleep until an absolute time
    // fails at once: a pacer that relied on one would spin or not pace at all.
    struct Case {
        const char* arguments;
        double per_second;
    };
    for (const Case& pace : {Case{"", 60}, Case{"-delay 100000", 10}}) {
        SCOPED_TRACE(pace.arguments);
        auto saver = start_saver(std::string(pace.arguments) + " -window-id " + window->hex());
        expect_paced([&](int after) { return frame_shown_after(after, {1280, 960}); }, pace.per_second, 1.5);
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

// How often the module may wake a frame, as a user's tools see it (its voluntary context switches, from
// /proc): once, at the end of its pause, and not again for a round trip with the server, which is two;
// half again for the receipts of frames that the server of a loaded machine, two tests sharing two
// cores, sends back only once the module has begun its pause (a fifth of them there).
constexpr double WAKE_UPS_A_FRAME = 1.5;

// Its wake-ups at the default pace, 60 frames a second, and at 10 a second.
TEST_F(GivenWindow, WakesOnceAFrame)
{
    constexpr double MEASURED_SECONDS = 3;
    constexpr long SPARE = 3;
    struct Case {
        const char* arguments;
        double per_second;
    };
    for (const Case& pace : {Case{"", 60}, Case{"-delay 100000", 10}}) {
        SCOPED_TRACE(pace.arguments);
        auto saver = start_saver(std::string(pace.arguments) + " -window-id " + window->hex());
        const int first = frame_shown_after(0, {1280, 960});
        ASSERT_GT(first, 0);
        const long before = wake_ups(saver->pid());
        const double start = monotonic_seconds();
        sleep_seconds(MEASURED_SECONDS);
        const long woken = wake_ups(saver->pid()) - before;
        const double elapsed = monotonic_seconds() - start;
        EXPECT_LE(woken, static_cast<long>(pace.per_second * WAKE_UPS_A_FRAME * elapsed) + SPARE) << "over " << elapsed << " s";
        EXPECT_GT(frame_shown_after(first, {1280, 960}), first);
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

// A server that stops taking requests (stopped outright here, as one swapped out or busy elsewhere is)
// holds the module back at once: it sends at most the frame it is drawing and then waits, without
// waking, where a module that sent its frames blindly would go on drawing 60 a second until its
// socket was full, and the server would show them all at once when it went on: about 30 frames in a
// preview's small window, whose frames are small, and 7 in a full one, each frame a wake-up. Then the
// frames come at their pace again, no faster, and the module has not grown.
TEST_F(GivenWindow, AStoppedServerHoldsTheFramesBack)
{
    constexpr double STOPPED_SECONDS = 2, MEASURED_SECONDS = 2, PER_SECOND = 60;
    // The end of the pause it was in, the frame it then drew, and the wait for that frame's receipt.
    constexpr long MOST_WAKE_UPS_STOPPED = 3;
    constexpr long SPARE = 3;
    constexpr long MOST_GROWTH_KILOBYTES = 256;
    for (const Area area : {Area{64, 48}, Area{1280, 960}}) {
        SCOPED_TRACE(std::to_string(area.width) + "x" + std::to_string(area.height));
        window->resize(area);
        auto saver = start_saver("-window-id " + window->hex());
        // Moving twice: the first change may be the blank frame.
        ASSERT_TRUE(window->moves(area) && window->moves(area)) << "the picture does not move";
        const long resident = resident_kilobytes(saver->pid());
        const long before = wake_ups(saver->pid());
        kill(server->pid, SIGSTOP);
        sleep_seconds(STOPPED_SECONDS);
        const long woken_stopped = wake_ups(saver->pid()) - before;
        const long grown = resident_kilobytes(saver->pid()) - resident;
        kill(server->pid, SIGCONT);
        EXPECT_LE(woken_stopped, MOST_WAKE_UPS_STOPPED) << "the module went on drawing into the stopped server";
        EXPECT_LE(grown, MOST_GROWTH_KILOBYTES);
        const long after = wake_ups(saver->pid());
        const double start = monotonic_seconds();
        sleep_seconds(MEASURED_SECONDS);
        const long woken = wake_ups(saver->pid()) - after;
        const double elapsed = monotonic_seconds() - start;
        EXPECT_LE(woken, static_cast<long>(PER_SECOND * WAKE_UPS_A_FRAME * elapsed) + SPARE) << "over " << elapsed << " s";
        EXPECT_TRUE(window->moves(area)) << "the picture froze after the server went on";
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

// A real Xorg (the dummy driver, as root) whose monitor refreshes 85 times a second: without -delay the
// module shows one frame per refresh but at most 60 a second, the VGA mode's rate, as every other
// display does; an explicit -delay still sets the pace, faster too.
TEST_F(Saver, OnAFasterMonitorShowsAtMostSixtyFramesASecondUnlessTheDelaySaysOtherwise)
{
    if (const std::string reason = dummy_xorg_unavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    server = std::make_unique<XServer>(XServer::DummyXorg{}, 1280, 1024, dir);
    if (server->display.empty())
        GTEST_SKIP() << "Xorg did not start here: " << trimmed(read_file(server->log)).substr(0, 400);
    ASSERT_EQ(set_dummy_monitors(*server, {{0, 0, {MODE_85_HZ}}}, file("xrandr")), "");
    frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
    ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
    const TestWindow window(*server, Area{1280, 960});
    ASSERT_NE(window.connection, nullptr);
    run_bash("DISPLAY=" + server->display + " xdotool mousemove 1279 1023");
    constexpr double MEASURED_SECONDS = 3, MOST_PER_SECOND = 60;
    auto shown_after = [&](int after) { return frame_shown_after(after, {1280, 960}); };
    {
        auto saver = start_saver("-window-id " + window.hex());
        expect_paced(shown_after, MOST_PER_SECOND, MEASURED_SECONDS);
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
    // 200 a second asked for: more than 60 come, so the screenshots can tell a faster pace.
    auto saver = start_saver("-delay 5000 -window-id " + window.hex());
    const double start = monotonic_seconds();
    const int first = shown_after(0);
    sleep_seconds(MEASURED_SECONDS);
    const int second = shown_after(first);
    const double elapsed = monotonic_seconds() - start;
    ASSERT_GT(first, 0);
    EXPECT_GT(second - first, static_cast<int>(MOST_PER_SECOND * 1.25 * elapsed) + 2) << "over " << elapsed << " s";
    kill(saver->pid(), SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

// What a screenshot shows in whichever of `places` (each an area of the screen a picture fills, bars
// and all) shows the latest of the stream's frames whole; what the last place shows when none does. A
// place the picture is not in may still read as the blank frame.
Shown shown_in_any_place(const std::vector<unsigned char>& shot, int screen_width, const std::vector<Viewport>& places,
                         const std::vector<uint32_t>& frames)
{
    Shown best{};
    int best_index = -1;
    for (const Viewport& place : places) {
        Shown shown = frame_shown(cropped(shot, screen_width, place), place.width, place.height);
        const int index = shown.fault.empty() ? frame_index(shown, frames) : -1;
        if (best_index < 0 || index > best_index) {
            best_index = index;
            best = std::move(shown);
        }
    }
    return best;
}

// Where the module's picture on a whole screen of `size` is, with a black column or row either side of
// it: an area that frame_shown reads as that screen's picture, and that a screenshot of a smaller screen
// can hold.
Viewport around_picture(const ModeStorm::Size& size)
{
    const Viewport picture = letterbox(size.width, size.height);
    if (picture.x > 0)
        return {picture.x - 1, picture.y, picture.width + 2, picture.height};
    if (picture.y > 0)
        return {picture.x, picture.y - 1, picture.width, picture.height + 2};
    return picture;
}

// A real Xorg (the dummy driver, as root) with two monitors, the first at 85 Hz, and the module on the
// whole root window: each of the storm's mode changes of the second monitor, many a second, resizes the
// screen, news that needs the picture drawn again where the new size puts it, never a reason to show the
// next frame sooner. The frames stay at most 60 a second.
TEST_F(Saver, OnTheRootAStormOfModeChangesDoesNotHurryTheFrames)
{
    if (const std::string reason = dummy_xorg_unavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    // 1024 x 768 or 1600 x 900 beside the 1280 x 1024: the screen is 1024 high in both, its centre on the
    // 85 Hz monitor in the first.
    constexpr int SECOND_X = 1280;
    constexpr double MEASURED_SECONDS = 3, MOST_PER_SECOND = 60;
    server = std::make_unique<XServer>(XServer::DummyXorg{}, SECOND_X + 1600, 1024, dir);
    if (server->display.empty())
        GTEST_SKIP() << "Xorg did not start here: " << trimmed(read_file(server->log)).substr(0, 400);
    ASSERT_EQ(set_dummy_monitors(*server, {{0, 0, {MODE_85_HZ}}, {SECOND_X, 0, {MODE_75_HZ, MODE_30_HZ}}}, file("xrandr")), "");
    frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
    ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
    // Left of the picture in both modes, on the first monitor: the server moves a pointer on the second
    // onto the first while the second's mode changes.
    run_bash("DISPLAY=" + server->display + " xdotool mousemove 100 1000");
    auto saver = start_saver("-root");
    std::vector<Viewport> places = {around_picture({server->width, server->height})};
    auto shown_after = [&](int after) {
        return ::frame_shown_after(
            after, frames, [&] { return shown_in_any_place(screen(), server->width, places, frames); }, START_SECONDS, "the root window");
    };
    ASSERT_GT(shown_after(0), 0);
    const ModeStorm storm(*server, 1, MODE_75_HZ, MODE_30_HZ, SECOND_X, 0, file("xrandr"));
    ASSERT_EQ(storm.fault(), "");
    places = {around_picture(storm.in_a), around_picture(storm.in_b)};
    const int switches = storm.switches();
    expect_paced(shown_after, MOST_PER_SECOND, MEASURED_SECONDS, AT_MOST);
    EXPECT_EQ(storm.fault(), "");
    EXPECT_GT(storm.switches(), switches) << "no mode changed while the frames were counted";
    kill(saver->pid(), SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

TEST_F(GivenWindow, AStormOfMovesNeitherHurriesTheFramesNorFreezesThem)
{
    // A window moved 120 times a second for 5 s between two places, as a window manager's drag might:
    // the module's own, news that needs no redraw; or a black one of the test's over the bars of the
    // module's, each move uncovering a strip that is exposed and must be drawn again. Neither may hurry
    // the frames at all, so the count is held to 60 a second itself, with the two frames for where the
    // shots fell. Each screenshot is taken in one piece, so it shows the module's window whole in one of
    // its places.
    constexpr int STEP = 8;
    constexpr double STORM_SECONDS = 5, MOVES_PER_SECOND = 120, PER_SECOND = 60, FREEZE_SECONDS = 3;
    // A window 1280 x 1000 has bars 20 high above and below the picture; the dragged one is in the lower.
    constexpr Area BARRED = {1280, 1000}, DRAGGED = {200, 16};
    constexpr int DRAGGED_X = 100, DRAGGED_Y = 982;
    struct Case {
        const char* storm;
        bool over;  // the test's window dragged over the module's, not the module's moved
        Area area;  // the module's window
        std::vector<Viewport> places;
    };
    const Case cases[] = {
        {"the module's window moved", false, {1280, 960}, {{0, 0, 1280, 960}, {STEP, 0, 1280, 960}}},
        {"a window dragged over its bars", true, BARRED, {{0, 0, BARRED.width, BARRED.height}}},
    };
    // Black where the server shows the module's window before the module has drawn, as the bars are: a
    // strip just uncovered does not spoil a screenshot.
    XSetWindowBackground(window->connection, window->window, BlackPixel(window->connection, DefaultScreen(window->connection)));
    for (const Case& drag : cases) {
        SCOPED_TRACE(drag.storm);
        window->resize(drag.area);
        XClearWindow(window->connection, window->window);
        XSync(window->connection, False);
        auto saver = start_saver("-window-id " + window->hex());
        auto take = [&] { return shown_in_any_place(screen(), server->width, drag.places, frames); };
        // Counted from before the first shot, taken before the storm so that the storm is all counted.
        const double start = monotonic_seconds();
        const int first = ::frame_shown_after(0, frames, take, START_SECONDS, "the window");
        ASSERT_GT(first, 0);
        std::atomic<bool> storming = true;
        std::string storm_fault;  // the mover's, read once it has stopped storming
        std::thread storm([&] {
            Display* mover = XOpenDisplay(server->display.c_str());
            if (mover == nullptr) {
                storm_fault = "the mover cannot open the display " + server->display;
                storming = false;
                return;
            }
            Window moved = window->window;
            int x = 0, y = 0;
            if (drag.over) {
                const int screen = DefaultScreen(mover);
                moved = XCreateSimpleWindow(mover, RootWindow(mover, screen), DRAGGED_X, DRAGGED_Y, DRAGGED.width, DRAGGED.height, 0,
                                            BlackPixel(mover, screen), BlackPixel(mover, screen));
                XMapRaised(mover, moved);
                x = DRAGGED_X;
                y = DRAGGED_Y;
            }
            const double began = monotonic_seconds();
            for (int move = 0; monotonic_seconds() - began < STORM_SECONDS; ++move) {
                XMoveWindow(mover, moved, move % 2 == 0 ? x + STEP : x, y);
                XSync(mover, False);
                const double next = began + (move + 1) / MOVES_PER_SECOND;
                if (next > monotonic_seconds())
                    sleep_seconds(next - monotonic_seconds());
            }
            XMoveWindow(mover, moved, x, y);
            XCloseDisplay(mover);
            storming = false;
        });
        int last = first;
        double last_at = start;
        while (storming) {
            const Shown reading = take();
            const int index = reading.fault.empty() ? frame_index(reading, frames) : -1;
            if (index > 0 && storming) {
                last = index;
                last_at = monotonic_seconds();
            }
        }
        storm.join();
        ASSERT_EQ(storm_fault, "");
        EXPECT_GT(last, first) << "the picture did not move during the storm";
        EXPECT_LE(last - first, static_cast<int>(PER_SECOND * (last_at - start)) + 2) << "over " << last_at - start << " s";
        // Right after it, the picture goes on moving: within a few seconds, where a pacer pushed ahead by
        // the storm's wakes would hold it for many.
        const int after = frame_shown_after(0, drag.area);
        EXPECT_GT(frame_shown_after(after, drag.area, FREEZE_SECONDS), after) << "the picture froze after the storm";
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

TEST_F(GivenWindow, EndsQuietlyWhenTheWindowIsDestroyed)
{
    // Also in an hour's pause between frames, which the news of the window's end cuts short.
    for (const char* arguments : {"", "-delay 3600000000"}) {
        SCOPED_TRACE(arguments);
        auto saver = start_saver(std::string(arguments) + " -window-id " + window->hex());
        // In the hour's pause that is the blank frame.
        frame_shown_after(-1, {1280, 960});
        window->destroy();
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
        window = std::make_unique<TestWindow>(*server, Area{1280, 960});
    }
}

TEST_F(GivenWindow, EndsWithStatusZeroOnTheSignalsThatEndItEvenInALongPause)
{
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal_number));
        // An hour between frames: only a signal that wakes the pause can end the run in time.
        auto saver = start_saver("-delay 3600000000 -window-id " + window->hex());
        frame_shown_after(-1, {1280, 960});
        kill(saver->pid(), signal_number);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

TEST_F(GivenWindow, ALostConnectionEndsTheRunWithOneLineAndStatusOne)
{
    auto saver = start_saver("-window-id " + window->hex());
    frame_shown_after(0, {1280, 960});
    // The window outlives the test's connection, so the module hears of no destroyed window (which would
    // end it quietly) before the server goes.
    XSetCloseDownMode(window->connection, RetainPermanent);
    window.reset();
    server->stop();
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 1);
    EXPECT_EQ(read_file(file("errors")), "attractor-saver: lost the connection to the display\n");
    EXPECT_EQ(read_file(file("output")), "");
}

TEST_F(Saver, DrawsOnTheVisualsXscreensaverHandsOut)
{
    frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
    // TrueColor at 24 and 16 bits, and the 8-bit screen's PseudoColor, where black and white come from the colormap.
    for (const int depth : {24, 16, 8}) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        if (depth == 8 && !have_command("import"))
            GTEST_SKIP() << "ImageMagick's import is not installed (for the 8-bit screen's screenshots)";
        colormapped = depth == 8;
        server = std::make_unique<XServer>(SCREEN_WIDTH, SCREEN_HEIGHT, dir, false, depth);
        ASSERT_FALSE(server->display.empty());
        TestWindow window(*server, {1280, 960});
        run_bash("DISPLAY=" + server->display + " xdotool mousemove " + std::to_string(SCREEN_WIDTH - 1) + " " +
                 std::to_string(SCREEN_HEIGHT - 1));
        auto saver = start_saver("-window-id " + window.hex());
        const int first = frame_shown_after(0, {1280, 960});
        EXPECT_GT(frame_shown_after(first, {1280, 960}), first);
        kill(saver->pid(), SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

TEST_F(Saver, ItsOwnWindowEndsOnAKeyOrItsCloseButton)
{
    frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
    ASSERT_TRUE(start_server());
    for (const char* ending : {"key", "close"}) {
        SCOPED_TRACE(ending);
        auto saver = start_saver("--window");
        ASSERT_TRUE(wait_for_window(*server, "attractor-saver", START_SECONDS)) << read_file(file("errors"));
        const std::string id = window_id(*server, "attractor-saver");
        const std::string geometry = "DISPLAY=" + server->display + " xdotool getwindowgeometry " + id + " > " + file("geometry");
        run_bash(geometry);
        EXPECT_NE(read_file(file("geometry")).find("Geometry: 800x600"), std::string::npos) << read_file(file("geometry"));
        run_bash("DISPLAY=" + server->display + " xdotool windowmove " + id + " 0 0 mousemove " + std::to_string(SCREEN_WIDTH - 1) + " " +
                 std::to_string(SCREEN_HEIGHT - 1));
        EXPECT_GT(frame_shown_after(0, {800, 600}), 0);
        // The same word in a message of another type is no request to close: the picture goes on two
        // frames past the one shown once the message was sent, by when the module has taken it.
        ASSERT_EQ(run_bash("DISPLAY=" + server->display + " " + CLOSE_REQUEST + " " + id + " _ATTRACTOR_TEST_MESSAGE"), 0);
        const int after_message = frame_shown_after(0, {800, 600});
        EXPECT_GT(frame_shown_after(after_message + 1, {800, 600}), after_message + 1) << "a message of another type ended the run";
        EXPECT_FALSE(saver->wait_for_exit(0)) << "a message of another type ended the run";
        if (std::string(ending) == "key")
            run_bash("DISPLAY=" + server->display + " xdotool key --window " + id + " q 2>/dev/null");
        else
            ASSERT_EQ(run_bash("DISPLAY=" + server->display + " " + CLOSE_REQUEST + " " + id), 0);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
    }
}

TEST_F(Saver, ItsOwnWindowTellsTheDesktopItsProcessItsHostAndItsIcon)
{
    if (!have_command("convert"))
        GTEST_SKIP() << "ImageMagick's convert is not installed (to read the icon's PNG)";
    ASSERT_TRUE(start_server());
    auto saver = start_saver("-window");
    ASSERT_TRUE(wait_for_window(*server, "attractor-saver", START_SECONDS)) << read_file(file("errors"));
    EXPECT_EQ(window_identity_faults(*server, window_id(*server, "attractor-saver"), saver->pid(), ICON_SIDES, SMALLEST_ICON), "");
    kill(saver->pid(), SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

TEST_F(Saver, CommandLineErrorsAreOneLineAndStatusOne)
{
    ASSERT_TRUE(start_server());
    const std::string usage = "; usage: attractor-saver [-root | -overlay | -window | -window-id ID] [-output NAME] [-delay MICROSECONDS] "
                              "[-display NAME] [-mono] [-install] [-visual ID] [-fps]\n";
    struct Case {
        std::string environment, arguments;
        int status;
        std::string errors;
    };
    const std::string display = "DISPLAY=" + server->display;
    const Case cases[] = {
        {display, "-foo", 1, "attractor-saver: unknown option -foo" + usage},
        {display, "--root --frobnicate", 1, "attractor-saver: unknown option --frobnicate" + usage},
        {display, "-window-id", 1, "attractor-saver: option -window-id needs a window id" + usage},
        {display, "--window-id 0xZZ", 1, "attractor-saver: not a window id: 0xZZ\n"},
        {display, "-window-id 0x7ffffff", 1, "attractor-saver: no window 0x7ffffff on the display\n"},
        {display, "-window-id 134217727", 1, "attractor-saver: no window 0x7ffffff on the display\n"},
        {display + " XSCREENSAVER_WINDOW=0x7ffffff", "-root", 1, "attractor-saver: no window 0x7ffffff on the display\n"},
        {display + " XSCREENSAVER_WINDOW=window", "-root", 1, "attractor-saver: XSCREENSAVER_WINDOW is not a window id: window\n"},
        {display, "-delay soon", 1, "attractor-saver: not a delay in microseconds (0 to 3600000000): soon\n"},
        {"-u DISPLAY", "-root", 1, "attractor-saver: cannot open the display (DISPLAY is not set)\n"},
        {display, "-display :999 -root", 1, "attractor-saver: cannot open the display :999\n"},
        {display, "--help", 0, usage.substr(2)},
        {display, "-output", 1, "attractor-saver: option -output needs a value" + usage},
        {display, "-output HEADLESS-1", 1, "attractor-saver: -output names a Wayland output; on X the module draws where it is told\n"},
        // A compositor's socket named, yet X is told a window another way: X it is.
        {display + " WAYLAND_DISPLAY=wayland-nowhere XSCREENSAVER_WINDOW=0x7ffffff", "-overlay", 1, "attractor-saver: no window 0x7ffffff on the display\n"},
        {display + " WAYLAND_DISPLAY=wayland-nowhere", "-window-id 0x7ffffff", 1, "attractor-saver: no window 0x7ffffff on the display\n"},
        {display + " WAYLAND_DISPLAY=wayland-nowhere", "-display :999", 1, "attractor-saver: cannot open the display :999\n"},
        // Wayland it is, but no compositor answers.
        {display + " WAYLAND_DISPLAY=wayland-nowhere XDG_RUNTIME_DIR=" + dir.path, "-overlay", 1,
         "attractor-saver: cannot connect to the Wayland compositor wayland-nowhere (No such file or directory)\n"},
        {"-u XDG_RUNTIME_DIR " + display + " WAYLAND_DISPLAY=wayland-nowhere", "", 1,
         "attractor-saver: WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.arguments);
        const int status = run_bash("env " + c.environment + " " + SAVER + " " + c.arguments + " < /dev/null > " + file("output") +
                                    " 2> " + file("errors"));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(read_file(file("errors")), c.errors);
        EXPECT_EQ(read_file(file("output")), "");
    }
}

// The daemon runs the module alone from its programs line, under a clock preloaded to the seed's second.
class Daemon : public Saver {
protected:
    std::unique_ptr<ScreensaverDaemon> daemon;
    std::string log;

    void SetUp() override
    {
        Saver::SetUp();
        if (IsSkipped())
            return;
        if (!have_screensaver_daemon())
            GTEST_SKIP() << "xscreensaver, xscreensaver-command or setpriv is not installed";
        frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
        ASSERT_TRUE(start_server(1280, 960));
        // The daemon splits a value at its spaces even in quotes, so the time is given in epoch seconds; and
        // it takes a word before a colon for a visual's name, so the sanitizers get one option only.
        daemon = std::make_unique<ScreensaverDaemon>(
            *server, dir, SAVER,
            "ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC LD_PRELOAD=" + LIBFAKETIME +
                " FAKETIME_FMT=%s FAKETIME=@" + std::to_string(1769472000 + SEED) + " FAKETIME_DONT_FAKE_MONOTONIC=1 attractor-saver -root");
        log = daemon->log;
    }
};

TEST_F(Daemon, ShowsTheStreamsFramesAndEndsOnDeactivate)
{
    ASSERT_TRUE(daemon->activate(START_SECONDS)) << read_file(log);
    // Twice the frame's size: every frame pixel a 2 x 2 block of the screen.
    const int first = frame_shown_after(0, {1280, 960});
    ASSERT_GT(first, 0) << read_file(log);
    EXPECT_GT(frame_shown_after(first, {1280, 960}), first);
    EXPECT_EQ(processes_on("attractor-saver", server->display).size(), 1u);
    ASSERT_EQ(daemon->command("-deactivate"), 0);
    EXPECT_TRUE(gone_within("attractor-saver", server->display, END_SECONDS));
    // The module's standard output and errors go to the daemon's log: nothing of it is there.
    const std::string written = read_file(log);
    EXPECT_EQ(written.find("P4"), std::string::npos);
    EXPECT_EQ(written.find("attractor-saver"), std::string::npos) << written;
    EXPECT_EQ(written.find("unrecognized"), std::string::npos) << written;
    EXPECT_LT(written.size(), 4096u) << written;
}

}  // namespace
