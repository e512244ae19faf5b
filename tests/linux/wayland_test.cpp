// The built program's own Wayland client on private headless compositors: on sway at output scales 1,
// 2 and 3 (and with Xwayland there too, still natively) the output shows the stream's frames exactly in
// device pixels, one per refresh; on kwin_wayland at 1.25, 1.5 and 1.75 in every shot; on weston, which gives it no
// seat, it runs until standard input or a signal ends it. A key (told by its keysym, whichever key of
// the keyboard it is on: lone modifiers and locks do not end it), the compositor's close and a lost
// compositor end the run as they must, and one that fails the first round trip is named in one line, as
// are a buffer that a limit of the process refuses and a size or scale from the tests' own compositor
// that no buffer can have; a window on a workspace not shown costs no CPU and still ends
// at once on a key; its resident size, once every row of the picture has been drawn, and its threads
// stay small.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>
#include "tests/support/background.h"
#include "tests/support/broken_compositor.h"
#include "tests/support/compositor.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/held_limits.h"
#include "tests/support/kwin_scales.h"
#include "tests/support/process.h"
#include "tests/support/screen_frame.h"
#include "tests/support/scripted_compositor.h"
#include "tests/support/shown_frames.h"
#include "tests/support/stream_frames.h"

namespace {

const std::string BIN = ATTRACTOR_BIN;
const std::string KWIN_SCREENSHOT = KWIN_SCREENSHOT_BIN;
const std::string TITLE = "attractor";
constexpr int SEED = 2026;
const double START_SECONDS = deadline_seconds();  // the window must be up by then, even in a sanitizer build
const double END_SECONDS = deadline_seconds();    // a run told to end has ended by then
constexpr int SIGNAL_STATUS = 128 + SIGTERM;
constexpr int STREAM_FRAMES = 1500;   // more than the window shows before the last screenshot
constexpr int REFRESH_HZ = 60;        // the headless output's refresh rate
constexpr double PACE_SECONDS = 1.5;  // frames are counted over this long
constexpr double STILL_RUNS_SECONDS = 1.5;  // a key that must not end the run has not ended it by then
constexpr double MEASURE_SECONDS = 3;
constexpr double HIDDEN_CPU_SHARE = 0.02;  // of one core, for a window shown nowhere
// Twice the frame: each frame pixel is a 2 x 2 block, with no bars.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 960;

// The program's standard input as a FIFO the test writes its key into; its write end stays open, so
// the program never reads an end.
struct KeyPipe {
    std::string path;
    int fd = -1;
    explicit KeyPipe(const TempDir& dir) : path(dir.path + "/keys")
    {
        mkfifo(path.c_str(), 0644);
        fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    }
    ~KeyPipe() { close(fd); }
    KeyPipe(const KeyPipe&) = delete;
    KeyPipe& operator=(const KeyPipe&) = delete;
    bool press() const { return write(fd, " ", 1) == 1; }
};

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

    // An output of width x height device pixels at `scale`.
    void start_compositor(bool xwayland, int scale = 1, int width = WIDTH, int height = HEIGHT)
    {
        compositor = std::make_unique<Compositor>(width, height, dir, xwayland, scale);
        if (compositor->wayland_display.empty())
            GTEST_SKIP() << "sway did not start: " << read_file(compositor->log);
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // The program on `session`, as its session would start it: as its user, with an X display only
    // where the compositor has Xwayland.
    static std::string program_command(const CompositorSession& session)
    {
        return "env -u DISPLAY " + session.environment() + " " + session.runnable_by_its_user(BIN);
    }

    static std::string on_output(const CompositorSession& session) { return session.as_its_user(program_command(session)); }

    // libfaketime is loaded once the user is switched: its semaphore, named for the process id, is then the user's.
    static std::string frozen_on_output(const CompositorSession& session)
    {
        return session.as_its_user("env FAKETIME_DONT_FAKE_MONOTONIC=1 " +
                                   frozen_clock(SEED, program_command(session), session.runnable_by_its_user(with_clock_script())));
    }

    std::string on_output() const { return on_output(*compositor); }
    std::string frozen_on_output() const { return frozen_on_output(*compositor); }

    // Started in the background with standard output to /dev/null, neither a pipe nor a file, and
    // standard input from `input`.
    std::unique_ptr<Background> start_in_background(const std::string& command, const std::string& input = "/dev/null")
    {
        return std::make_unique<Background>(command + " < " + input + " > /dev/null 2> " + file("errors"), dir);
    }

    std::unique_ptr<Background> start_program(const std::string& command, const std::string& input = "/dev/null")
    {
        auto program = start_in_background(command, input);
        EXPECT_TRUE(compositor->wait_for_window(TITLE, START_SECONDS)) << read_file(file("errors"));
        return program;
    }

    Shown shown() const { return frame_shown(compositor->screenshot(), compositor->width, compositor->height); }

    Shown first_frame_shown(const std::vector<uint32_t>& frames) const
    {
        return ::first_frame_shown(frames, [this] { return shown(); }, START_SECONDS);
    }

    // Pressed again until the run ends: the first may come before the program has its keyboard.
    std::optional<int> end_with_a_key(const Background& program) const
    {
        return end_with_keys(program, [this] { compositor->press_key("space"); }, END_SECONDS);
    }

    // The output shows one of the stream's frames, whole and untouched, and a second later a later one,
    // no sooner than the refresh allows; then a key ends the run.
    void expect_output_shows_the_frames(const std::string& command)
    {
        const std::vector<uint32_t> frames = stream_frames(BIN, SEED, STREAM_FRAMES, dir);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
        auto program = start_program(command);
        const Shown first = first_frame_shown(frames);
        EXPECT_EQ(first.fault, "");
        EXPECT_GT(frame_index(first, frames), 0) << "the output shows none of the first " << STREAM_FRAMES << " frames after the blank one";
        expect_paced(
            [&](int) {
                const Shown now = shown();
                EXPECT_EQ(now.fault, "");
                return frame_index(now, frames);
            },
            REFRESH_HZ, PACE_SECONDS);
        EXPECT_EQ(end_with_a_key(*program), 0) << read_file(file("errors"));
    }
};

// Device pixels: at scale 2 and 3 the surface is 640 x 480 logical pixels, drawn in a buffer of the output's own size.
struct ScaledOutput {
    int scale, width, height;
};

class WaylandAtScale : public Wayland, public ::testing::WithParamInterface<ScaledOutput> {};

TEST_P(WaylandAtScale, OutputShowsTheStreamsFramesOnePerRefresh)
{
    start_compositor(false, GetParam().scale, GetParam().width, GetParam().height);
    expect_output_shows_the_frames(frozen_on_output());
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandAtScale, ::testing::Values(ScaledOutput{1, WIDTH, HEIGHT}, ScaledOutput{2, WIDTH, HEIGHT}, ScaledOutput{3, 1920, 1440}),
                         [](const ::testing::TestParamInfo<ScaledOutput>& tested) { return "Scale" + std::to_string(tested.param.scale); });

TEST_F(Wayland, AFasterOutputStillShowsAtMostSixtyFramesASecond)
{
    // The compositor asks for a frame at every refresh; the animation's speed is the VGA mode's 60 a second.
    start_compositor(false);
    ASSERT_EQ(compositor->command("output HEADLESS-1 mode " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + "@120Hz"), 0);
    const std::string outputs = compositor->ask("get_outputs");
    ASSERT_NE(outputs.find("\"refresh\": 120000"), std::string::npos) << outputs;
    expect_output_shows_the_frames(frozen_on_output());
}

TEST_F(Wayland, WithXwaylandAtHandTheWindowIsStillNative)
{
    if (!have_command("Xwayland"))
        GTEST_SKIP() << "Xwayland is not installed";
    start_compositor(true);
    ASSERT_FALSE(compositor->x_display.empty());
    expect_output_shows_the_frames(frozen_on_output());
    // Looked at once more with a new run: the window's shell, as sway tells it.
    auto program = start_program(on_output());
    const std::string tree = compositor->ask("get_tree");
    EXPECT_NE(tree.find("\"shell\": \"xdg_shell\""), std::string::npos) << tree;
    EXPECT_EQ(tree.find("\"shell\": \"xwayland\""), std::string::npos) << tree;
    EXPECT_EQ(end_with_a_key(*program), 0) << read_file(file("errors"));
}

TEST_F(Wayland, ANewOutputModeOrScaleIsDrawnAgainInDevicePixels)
{
    // A new mode puts bars left and right: the picture is laid out again for the window's new size. A new
    // scale keeps the device size and halves the logical one: the buffers follow in device pixels.
    struct Change {
        const char* command;
        int width, height;  // the output's device pixels after it
    };
    const std::vector<uint32_t> frames = stream_frames(BIN, SEED, STREAM_FRAMES, dir);
    for (const Change& change : {Change{"output HEADLESS-1 mode 1920x1080", 1920, 1080}, Change{"output HEADLESS-1 scale 2", WIDTH, HEIGHT}}) {
        SCOPED_TRACE(change.command);
        start_compositor(false);
        auto program = start_program(frozen_on_output());
        ASSERT_GT(frame_index(first_frame_shown(frames), frames), 0);
        ASSERT_EQ(compositor->command(change.command), 0);
        compositor->width = change.width;
        compositor->height = change.height;
        const Shown now = whole_frame_shown(frames, [this] { return shown(); }, START_SECONDS);
        EXPECT_EQ(now.fault, "");
        EXPECT_GT(frame_index(now, frames), 0);
        EXPECT_EQ(end_with_a_key(*program), 0) << read_file(file("errors"));
        program.reset();
        compositor.reset();
    }
}

// wtype puts the keys it types on a keymap of its own, numbered from the first evdev code on (the PC's
// Escape key), so only their keysyms tell them apart; its -M and -m send modifiers as the keyboard's
// modifier state alone, as a compositor relays them.
TEST_F(Wayland, AKeyEndsTheRunWithStatusZeroButLoneModifiersAndLocksDoNot)
{
    start_compositor(false);
    auto program = start_program(on_output());
    sleep_seconds(0.3);
    ASSERT_FALSE(program->wait_for_exit(0)) << "ended before the key: " << read_file(file("errors"));
    for (const char* keys : {"-M shift -M ctrl -M alt -M logo -m logo -m alt -m ctrl -m shift", "-k Shift_L", "-k Control_L", "-k Alt_L",
                             "-k Super_R", "-k ISO_Level3_Shift", "-k Caps_Lock", "-k Num_Lock", "-k Scroll_Lock"}) {
        run_bash("env " + compositor->environment() + " wtype -s 300 " + keys + " 2>/dev/null");
        ASSERT_FALSE(program->wait_for_exit(STILL_RUNS_SECONDS)) << "wtype " << keys << " ended the run";
    }
    EXPECT_EQ(end_with_a_key(*program), 0);
    EXPECT_EQ(read_file(file("errors")), "");
    program.reset();
    // Whatever key of the keyboard it is on, as a user's remapped Caps Lock is.
    for (const char* key : {"Escape", "a", "Return", "F1", "Menu"}) {
        SCOPED_TRACE(key);
        program = start_program(on_output());
        EXPECT_EQ(end_with_keys(*program, [&] { compositor->press_key(key); }, END_SECONDS), 0);
        EXPECT_EQ(read_file(file("errors")), "");
        program.reset();
    }
}

TEST_F(Wayland, TheCompositorClosingTheWindowEndsTheRunWithStatusZero)
{
    // Shown, or on a workspace that is not, where the program waits for a frame callback that never comes.
    for (const char* before : {"", "move to workspace 2"}) {
        SCOPED_TRACE(*before != '\0' ? before : "shown");
        start_compositor(false);
        auto program = start_program(on_output());
        sleep_seconds(0.3);
        if (*before != '\0') {
            ASSERT_EQ(compositor->command("'[app_id=\"" + TITLE + "\"] " + before + "'"), 0);
            sleep_seconds(0.3);
        }
        ASSERT_EQ(compositor->command("'[app_id=\"" + TITLE + "\"] kill'"), 0);
        EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
        EXPECT_EQ(read_file(file("errors")), "");
        program.reset();
        compositor.reset();
    }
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
    const CpuShares shares = cpu_shares(pid, compositor->pid, MEASURE_SECONDS);
    ASSERT_FALSE(program->wait_for_exit(0)) << read_file(file("errors"));
    EXPECT_LT(shares.program, 0.75) << shares.program * shares.wall << " s of CPU in " << shares.wall << " s";
    EXPECT_EQ(end_with_a_key(*program), 0);
}

TEST_F(Wayland, AWindowOnAWorkspaceNotShownCostsNoCpuAndStillEndsOnAKey)
{
    start_compositor(false);
    const KeyPipe keys(dir);
    const std::vector<uint32_t> frames = stream_frames(BIN, SEED, STREAM_FRAMES, dir);
    auto program = start_program(frozen_on_output(), keys.path);
    const int pid = program->pid();
    const int shown_index = frame_index(first_frame_shown(frames), frames);
    ASSERT_GT(shown_index, 0);
    ASSERT_EQ(compositor->command("'[app_id=\"" + TITLE + "\"] move to workspace 2'"), 0);
    sleep_seconds(0.5);
    const CpuShares shares = cpu_shares(pid, compositor->pid, MEASURE_SECONDS);
    ASSERT_FALSE(program->wait_for_exit(0)) << read_file(file("errors"));
    EXPECT_LT(shares.program, HIDDEN_CPU_SHARE) << shares.program * shares.wall << " s of CPU in " << shares.wall << " s";
    ASSERT_TRUE(keys.press());
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

// The frame's pixels, two buffers of them, are most of it.
struct ResidentLimit {
    int width, height;
    long most_kilobytes;
};

class WaylandResident : public Wayland, public ::testing::WithParamInterface<ResidentLimit> {};

TEST_P(WaylandResident, ResidentSizeStaysSmallOnOneThreadInSteadyState)
{
    if (SANITIZED)
        GTEST_SKIP() << "the sanitizers' shadow memory and quarantine of freed blocks grow the resident size in this build";
    start_compositor(false, 1, GetParam().width, GetParam().height);
    auto program = start_program(frozen_on_output());
    const std::optional<SettledResident> resident = settled_resident(*program);
    ASSERT_TRUE(resident) << read_file(file("errors"));
    EXPECT_GT(resident->most_kilobytes, 0);
    EXPECT_LE(resident->most_kilobytes, GetParam().most_kilobytes) << "settled for " << resident->settled_seconds << " s";
    EXPECT_EQ(thread_count(program->pid()), 1);
    RecordProperty("resident_kilobytes", static_cast<int>(resident->most_kilobytes));
    EXPECT_EQ(end_with_a_key(*program), 0);
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandResident, ::testing::Values(ResidentLimit{1920, 1080, 32 * 1024}, ResidentLimit{3840, 2160, 64 * 1024}),
                         [](const ::testing::TestParamInfo<ResidentLimit>& tested) { return std::to_string(tested.param.width) + "x" + std::to_string(tested.param.height); });

TEST(WaylandConnection, ARelativeSocketWithoutItsRuntimeFolderIsNamedAsTheReason)
{
    const TempDir dir;
    const std::string errors = dir.path + "/errors";
    const int status = run_bash("env -i PATH=/usr/bin:/bin WAYLAND_DISPLAY=wayland-test " + BIN + " < /dev/null > /dev/null 2> " + errors);
    EXPECT_EQ(status, 1);
    EXPECT_NE(read_file(errors).find("no window opens: WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not\n"), std::string::npos)
        << read_file(errors);
}

// A compositor that fails the program during its first round trip, closing the connection unanswered
// or answering what is no Wayland: one line naming the connection's failure, status 1.
class WaylandBrokenAtOnce : public ::testing::TestWithParam<BrokenAnswer> {};

TEST_P(WaylandBrokenAtOnce, IsNamedInOneLineWithStatusOne)
{
    const TempDir dir;
    const BrokenCompositor compositor(dir.path, "wayland-broken", GetParam());
    ASSERT_TRUE(compositor.listening);
    const std::string errors = dir.path + "/errors";
    const int status = run_bash("env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR=" + dir.path + " WAYLAND_DISPLAY=wayland-broken " + BIN +
                                " < /dev/null > /dev/null 2> " + errors);
    EXPECT_EQ(status, 1);
    EXPECT_GE(compositor.accepted, 1);
    const std::string said = read_file(errors);
    EXPECT_NE(said.find("no window opens: the connection to the Wayland compositor wayland-broken failed before it answered ("), std::string::npos)
        << said;
    EXPECT_EQ(said.rfind("attractor: ", 0), 0u) << said;
    EXPECT_EQ(said.find(GARBAGE_CAUSE) != std::string::npos, GetParam() == BrokenAnswer::garbage) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandBrokenAtOnce, ::testing::Values(BrokenAnswer::none, BrokenAnswer::garbage),
                         [](const ::testing::TestParamInfo<BrokenAnswer>& tested) { return std::string(answer_name(tested.param)); });

// A buffer that a limit of the process refuses (its memory, a descriptor for its memory file, the
// file's size) ends the run with one line naming it and status 1, never killed by SIGXFSZ nor left
// blank and waiting; the limit is set once the program is connected, before its first buffer.
class WaylandLimited : public Wayland, public ::testing::WithParamInterface<Limit> {};

TEST_P(WaylandLimited, ABufferTheLimitRefusesEndsTheRunWithOneLineAndStatusOne)
{
    constexpr int OUTPUT_WIDTH = 1920, OUTPUT_HEIGHT = 1080;
    start_compositor(false, 1, OUTPUT_WIDTH, OUTPUT_HEIGHT);
    std::unique_ptr<Background> program;
    long value = -1;
    {
        const Held held(compositor->pid);
        program = start_in_background(on_output());
        ASSERT_TRUE(wait_until([&] { return waits_on_a_socket(program->pid()) || program->wait_for_exit(0); }));
        ASSERT_FALSE(program->wait_for_exit(0)) << read_file(file("errors"));
        value = set_limit(program->pid(), GetParam(), compositor->user_switch);
        ASSERT_GE(value, 0);
    }
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 1);
    EXPECT_EQ(read_file(file("errors")), "attractor: cannot make a " + std::to_string(OUTPUT_WIDTH) + "x" + std::to_string(OUTPUT_HEIGHT) +
                                             " buffer for the Wayland window: " + refusal(GetParam(), value) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandLimited, ::testing::Values(Limit::address_space, Limit::descriptors, Limit::file_size),
                         [](const ::testing::TestParamInfo<Limit>& tested) { return std::string(limit_name(tested.param)); });

// Sizes and scales no real compositor sends, from the tests' own: a window it configures too large for
// any buffer, at once or at its scale, ends the run with one line naming the size and why, and status
// 1, drawing nothing; up to the largest, it is drawn in device pixels.
struct Configured {
    const char* name;
    ScriptedSettings settings;
    const char* buffer;  // its device size
    const char* beyond;  // why no buffer can have it; null where it is drawn
};

void PrintTo(const Configured& configured, std::ostream* out)
{
    *out << configured.name;
}

constexpr const char* TOO_WIDE = "more than 32767 pixels across";

class WaylandConfigured : public ::testing::TestWithParam<Configured> {};

TEST_P(WaylandConfigured, IsDrawnInDevicePixelsOrNamedInOneLine)
{
    const Configured& configured = GetParam();
    const TempDir dir;
    const ScriptedCompositor compositor(dir.path, "wayland-scripted", configured.settings);
    ASSERT_TRUE(compositor.listening());
    const std::string errors = dir.path + "/errors";
    const Background program("env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR=" + dir.path + " WAYLAND_DISPLAY=wayland-scripted " + BIN +
                                 " < /dev/null > /dev/null 2> " + errors,
                             dir);
    if (configured.beyond == nullptr) {
        EXPECT_TRUE(wait_until([&] { return !compositor.committed().empty() || program.wait_for_exit(0); })) << read_file(errors);
        EXPECT_EQ(compositor.committed(), std::vector<std::string>{configured.buffer});
        kill(program.pid(), SIGTERM);
        EXPECT_EQ(program.wait_for_exit(END_SECONDS), SIGNAL_STATUS);
        EXPECT_EQ(read_file(errors), "");
        return;
    }
    EXPECT_EQ(program.wait_for_exit(END_SECONDS), 1);
    EXPECT_EQ(read_file(errors), std::string("attractor: cannot make a ") + configured.buffer + " buffer for the Wayland window: " + configured.beyond + "\n");
    EXPECT_EQ(compositor.committed(), std::vector<std::string>{});
}

// 5153963 120ths of 100000 pixels are 2^32 + 1871: the device size must not wrap to 32 bits.
INSTANTIATE_TEST_SUITE_P(Wayland, WaylandConfigured,
                         ::testing::Values(Configured{"AtScaleOne", {1280, 960, 1, 0}, "1280x960", nullptr},
                                           Configured{"AtScaleTwo", {1280, 960, 2, 0}, "2560x1920", nullptr},
                                           Configured{"AtAFractionalScale", {1280, 720, 1, 180}, "1920x1080", nullptr},
                                           Configured{"AsWideAsABufferIs", {32767, 16, 1, 0}, "32767x16", nullptr},
                                           Configured{"WiderThanAnyBuffer", {100000, 100000, 1, 0}, "100000x100000", TOO_WIDE},
                                           Configured{"JustWiderAtScaleTwo", {16385, 12289, 2, 0}, "32770x24578", TOO_WIDE},
                                           Configured{"AtScale65536", {70000, 70000, 65536, 0}, "4587520000x4587520000", TOO_WIDE},
                                           Configured{"AtAFractionalScalePast32Bits", {100000, 100000, 1, 5153963}, "4294969167x4294969167", TOO_WIDE},
                                           Configured{"LargerThanASharedMemoryPool", {20000, 20000, 1, 0}, "20000x20000",
                                                      "its two buffers would pass the 2147483647 bytes of a wl_shm pool"}),
                         [](const ::testing::TestParamInfo<Configured>& tested) { return std::string(tested.param.name); });

// weston's headless backend gives the program no seat: standard input and signals end its runs.
class Weston : public Wayland {
protected:
    std::unique_ptr<OtherCompositor> weston;

    void SetUp() override
    {
        for (const char* tool : {"weston", "ss"})
            if (!have_command(tool))
                GTEST_SKIP() << tool << " is not installed";
        weston = std::make_unique<OtherCompositor>(OtherKind::weston, WIDTH, HEIGHT, 1, dir);
        if (weston->wayland_display.empty())
            GTEST_SKIP() << "weston did not start: " << weston->failure;
    }

    // Up and drawing: connected to weston, and still running a while later.
    std::unique_ptr<Background> start_and_see_it_run(const std::string& input)
    {
        auto program = start_in_background(on_output(*weston), input);
        const std::string socket = weston->runtime_dir + "/" + weston->wayland_display;
        EXPECT_TRUE(wait_until([&] { return connected_to(program->pid(), socket) || program->wait_for_exit(0); }) &&
                    !program->wait_for_exit(0))
            << "never connected to weston: " << read_file(file("errors"));
        EXPECT_FALSE(program->wait_for_exit(2)) << read_file(file("errors"));
        return program;
    }
};

TEST_F(Weston, AKeyOnStandardInputEndsTheRunWithStatusZero)
{
    const KeyPipe keys(dir);
    auto program = start_and_see_it_run(keys.path);
    ASSERT_TRUE(keys.press());
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Weston, SigtermEndsTheRunQuietly)
{
    auto program = start_and_see_it_run("/dev/null");
    kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), SIGNAL_STATUS);
    EXPECT_EQ(read_file(file("errors")), "");
}

TEST_F(Weston, ALostCompositorEndsTheRunWithOneLineAndStatusOne)
{
    auto program = start_and_see_it_run("/dev/null");
    weston->stop(SIGKILL);
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), 1);
    const std::string errors = read_file(file("errors"));
    EXPECT_EQ(errors.rfind("attractor: lost the connection to the display (", 0), 0u) << errors;
}

// kwin_wayland's virtual output of 1280 x 720 logical pixels at fractional scales (in 120ths, as the
// fractional-scale protocol tells them), which the program draws in device pixels itself through the
// viewport: each of a series of shots shows a whole frame of the stream, with no pixel of an older one
// left where kwin repainted too little.
class WaylandOnKwin : public Wayland, public ::testing::WithParamInterface<FractionalScale> {};

TEST_P(WaylandOnKwin, EveryShotShowsAWholeFrameOfTheStreamInDevicePixels)
{
    if (!have_command("kwin_wayland"))
        GTEST_SKIP() << "kwin_wayland is not installed";
    if (KWIN_SCREENSHOT.empty())
        GTEST_SKIP() << "the screenshot helper was not built (libdbus-1-dev is not installed)";
    const FractionalScale& scale = GetParam();
    OtherCompositor kwin(OtherKind::kwin, KWIN_WIDTH, KWIN_HEIGHT, scale.factor(), dir);
    if (kwin.wayland_display.empty())
        GTEST_SKIP() << "kwin_wayland did not start: " << kwin.failure;
    const int device_width = scale.device_width(), device_height = scale.device_height();
    const std::vector<uint32_t> frames = stream_frames(BIN, SEED, KWIN_STREAM_FRAMES, dir);
    auto program = start_in_background(frozen_on_output(kwin));
    auto take = [&] { return frame_shown(kwin.screenshot(KWIN_SCREENSHOT, device_width, device_height), device_width, device_height); };
    const Shown first = ::first_frame_shown(frames, take, START_SECONDS);
    EXPECT_EQ(first.fault, "");
    EXPECT_GT(frame_index(first, frames), 0) << read_file(file("errors"));
    const ShotSeries series = shot_series(frames, take, KWIN_SHOTS, KWIN_SHOTS_APART_SECONDS);
    EXPECT_EQ(series.whole, KWIN_SHOTS) << series.faults;
    // The picture moves on in device pixels too.
    EXPECT_GT(series.last, series.first);
    kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait_for_exit(END_SECONDS), SIGNAL_STATUS);
    EXPECT_EQ(read_file(file("errors")), "");
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandOnKwin, KWIN_FRACTIONAL_SCALES, scale_name);

}  // namespace
