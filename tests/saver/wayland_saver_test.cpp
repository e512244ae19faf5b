// attractor-saver on Wayland's layer shell, on private headless sway run as an unprivileged user: the
// overlay covers every output, one added while it runs too, with the stream's frames exactly at each
// output's device resolution, drops an output that goes and covers it again when it comes back, and
// shows at most 60 frames a second on a faster output; it ends with status 0 on any key (a lone Shift
// or Caps Lock too), a button, or a pointer movement beyond the jitter allowed, and not on a jitter.
// Started by the real swayidle as the README's and the manual page's recipe says, it is locked over by
// swaylock at the lock's time, ends under the lock, leaves the desktop after unlocking and comes back
// at the next idle time. The wallpaper shows the frames on the background layer, outlives input and a
// lock, ends quietly on its signals and costs nothing under a full-screen window. -output picks one
// output; -window is a toplevel of its own; the resident size for two outputs stays small; a lost
// compositor, or one that fails the first round trip, is one line, and so is a buffer that a limit of the
// process refuses or a size or scale from the tests' own compositor that no buffer can have. Outputs beyond
// sixteen are covered, more than it covers at once are one line, and one beyond them is covered when another
// goes. kwin_wayland checks fractional scales, every shot; weston, which has no layer shell, gets
// one line and status 1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <tuple>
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

const std::string SAVER = SAVER_BIN;
const std::string ATTRACTOR = ATTRACTOR_BIN;
const std::string VIRTUAL_POINTER = VIRTUAL_POINTER_BIN;
const std::string KWIN_SCREENSHOT = KWIN_SCREENSHOT_BIN;
const std::string SOURCE_DIR = ATTRACTOR_SOURCE_DIR;
constexpr int SEED = 2026;
const double START_SECONDS = deadline_seconds();  // every output shows a frame by then, even under load
const double END_SECONDS = deadline_seconds();    // a run told to end has ended by then
constexpr double STILL_RUNS_SECONDS = 1.5;  // input that must not end the run has not ended it by then
constexpr int STREAM_FRAMES = 1500;         // more than are shown before the last screenshot
constexpr double MEASURE_SECONDS = 3;
constexpr double COVERED_CPU_SHARE = 0.02;  // of one core, for a wallpaper no output shows

// HEADLESS-1 at scale 1, each frame pixel a 2 x 2 block; HEADLESS-2 at scale 2, 960 x 540 logical
// pixels drawn in 1920 x 1080 device ones, with bars left and right.
const std::vector<OutputSetting> TWO_OUTPUTS = {{1280, 960, 1}, {1920, 1080, 2}};

struct NamedOutput {
    std::string name;
    int width, height;  // device pixels
};

const NamedOutput FIRST = {"HEADLESS-1", 1280, 960};
const NamedOutput SECOND = {"HEADLESS-2", 1920, 1080};
// The same two as outputs of sway nested in sway.
const NamedOutput NESTED_FIRST = {"WL-1", 1280, 960};
const NamedOutput NESTED_SECOND = {"WL-2", 1920, 1080};

// The recipes' idle times scaled to seconds: the saver's, and the lock's well after the saver shows.
constexpr int SAVER_IDLE_SECONDS = 2;
constexpr int LOCK_IDLE_SECONDS = 8;
// What swaylock paints, as its -c takes it and as grim shows it.
constexpr const char* LOCK_COLOUR = "2a6f97";
constexpr unsigned char LOCK_RGB[3] = {0x2a, 0x6f, 0x97};
constexpr int KEYBOARD_PLUGGED_MS = 3600 * 1000;  // longer than any test runs

// `text` with its one `from` replaced by `to`; false, and `text` as it was, when `from` is not there once.
bool replace_once(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The README's swayidle line for sway.
std::string readme_recipe()
{
    const std::string text = read_file(SOURCE_DIR + "/README.md");
    const size_t at = text.find("exec swayidle ");
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

// The manual page's, its continued lines joined and its escapes read as man shows them.
std::string manual_recipe()
{
    const std::string text = read_file(SOURCE_DIR + "/platform/saver/attractor-saver.6.in");
    const size_t at = text.find("exec swayidle ");
    if (at == std::string::npos)
        return "";
    size_t end = text.find('\n', at);
    while (end != std::string::npos && end >= 2 && text.compare(end - 2, 2, "\\e") == 0)
        end = text.find('\n', end + 1);
    std::string line = text.substr(at, end - at);
    line = replace_all(line, "\\e\n  ", "");
    line = replace_all(line, "\\-", "-");
    return replace_all(line, "\\(aq", "'");
}

class WaylandSaver : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Compositor> compositor;
    std::string nested_failure;  // why start_nested_compositor found none
    std::vector<uint32_t> frames;

    void SetUp() override
    {
        if (!have_compositor())
            GTEST_SKIP() << "sway, swaymsg, grim or wtype is not installed";
        if (!have_command("faketime"))
            GTEST_SKIP() << "faketime is not installed";
        frames = stream_frames(ATTRACTOR, SEED, STREAM_FRAMES, dir);
        ASSERT_EQ(frames.size(), static_cast<size_t>(STREAM_FRAMES));
    }

    void start_compositor(const std::vector<OutputSetting>& outputs = TWO_OUTPUTS)
    {
        compositor = std::make_unique<Compositor>(outputs, dir);
        if (compositor->wayland_display.empty())
            GTEST_SKIP() << "sway did not start: " << read_file(compositor->log);
    }

    // sway nested in sway, whose outputs really go when their windows on the host close; null, with
    // `nested_failure` saying why, where sway cannot nest here.
    const NestedCompositor* start_nested_compositor(const std::vector<OutputSetting>& outputs)
    {
        auto started = std::make_unique<NestedCompositor>(outputs, dir);
        if (started->wayland_display.empty()) {
            nested_failure = "sway cannot nest in sway here: " + read_file(started->log) + "the host's log: " + read_file(started->host.log);
            return nullptr;
        }
        const NestedCompositor* nested = started.get();
        compositor = std::move(started);
        return nested;
    }

    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // `program` with `arguments` as a program of the compositor's session, without an X display.
    std::string in_session(const std::string& program, const std::string& arguments) const
    {
        return compositor->as_its_user("env -u DISPLAY -u XSCREENSAVER_WINDOW " + compositor->environment() + " " +
                                       compositor->runnable_by_its_user(program) + " " + arguments);
    }

    // The saver under the frozen clock of SEED, as the compositor's user; libfaketime is loaded once the
    // user is switched.
    std::unique_ptr<Background> start_saver(const std::string& arguments)
    {
        const std::string saver = compositor->runnable_by_its_user(SAVER) + " " + arguments;
        const std::string command = compositor->as_its_user(
            "env -u DISPLAY -u XSCREENSAVER_WINDOW FAKETIME_DONT_FAKE_MONOTONIC=1 " + compositor->environment() + " " +
            frozen_clock(SEED, saver, compositor->runnable_by_its_user(with_clock_script())));
        return std::make_unique<Background>(command + " < /dev/null > " + file("output") + " 2> " + file("errors"), dir);
    }

    // A window of another program on the first output, drawing colours of its own.
    std::unique_ptr<Background> start_window()
    {
        auto window = std::make_unique<Background>(in_session("/usr/bin/weston-flower", "") + " > /dev/null 2>&1", dir);
        EXPECT_TRUE(compositor->wait_for_window("Flower", START_SECONDS));
        return window;
    }

    Shown shown(const NamedOutput& output) const
    {
        return frame_shown(compositor->screenshot(output.name, output.width, output.height), output.width, output.height);
    }

    void expect_frames_on(const NamedOutput& output) const
    {
        SCOPED_TRACE(output.name);
        const Shown first = first_frame_shown(frames, [&] { return shown(output); }, START_SECONDS);
        EXPECT_EQ(first.fault, "") << read_file(file("errors"));
        EXPECT_GT(frame_index(first, frames), 0) << "no stream frame shown; " << read_file(file("errors"));
    }

    // Pressed again until the run ends: the first may come before the saver has the keyboard.
    std::optional<int> end_with_a_key(const Background& saver) const
    {
        return end_with_keys(saver, [this] { compositor->press_key("space"); }, END_SECONDS);
    }

    void expect_quiet() const
    {
        EXPECT_EQ(read_file(file("output")), "");
        EXPECT_EQ(read_file(file("errors")), "");
    }

    // A pointer plugged in before the saver starts, as a mouse is; its steps are sent through a FIFO and
    // acknowledged once the compositor has taken them.
    std::unique_ptr<Background> pointer_device;
    int pointer_fd = -1;
    int pointer_steps = 0;

    void plug_in_pointer()
    {
        const std::string fifo = file("pointer-steps");
        mkfifo(fifo.c_str(), 0644);
        pointer_fd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        pointer_device = std::make_unique<Background>(in_session(VIRTUAL_POINTER, "") + " < " + fifo + " > " + file("pointer-acks") + " 2>&1", dir);
    }

    void TearDown() override
    {
        if (pointer_fd >= 0)
            close(pointer_fd);
    }

    // A keyboard plugged in before the saver starts and kept, as a real one is: the wtype of each key
    // pressed comes and goes with its own.
    std::unique_ptr<Background> keyboard_device;

    void plug_in_keyboard()
    {
        keyboard_device = std::make_unique<Background>(
            "env " + compositor->environment() + " wtype -s " + std::to_string(KEYBOARD_PLUGGED_MS) + " x > /dev/null 2>&1", dir);
        ASSERT_TRUE(wait_until([&] { return compositor->ask("get_inputs").find("\"type\": \"keyboard\"") != std::string::npos; }))
            << compositor->ask("get_inputs");
    }

    // The processes of the compositor's session (by its runtime folder) whose name is `name`.
    std::vector<int> session_processes(const std::string& name) const
    {
        std::vector<int> found;
        const std::string variable = "XDG_RUNTIME_DIR=" + compositor->runtime_dir + '\0';
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (trimmed(read_file(entry.path().string() + "/comm")) == name &&
                read_file(entry.path().string() + "/environ").find(variable) != std::string::npos)
                found.push_back(std::stoi(pid));
        }
        return found;
    }

    bool shows_lock(const NamedOutput& output) const
    {
        const std::vector<unsigned char> shot = compositor->screenshot(output.name, output.width, output.height);
        for (size_t at = 0; at < shot.size(); at += 3)
            if (std::memcmp(&shot[at], LOCK_RGB, sizeof LOCK_RGB) != 0)
                return false;
        return !shot.empty();
    }

    void expect_lock_on(const std::vector<NamedOutput>& outputs) const
    {
        for (const NamedOutput& output : outputs)
            EXPECT_TRUE(wait_until([&] { return shows_lock(output); })) << output.name << " does not show the lock's colour";
    }

    // swaylock, the one of this session, unlocks on SIGUSR1; it checks passwords in a process of its
    // own, the one not connected to the compositor.
    void unlock() const
    {
        std::vector<int> locks;
        for (const int pid : session_processes("swaylock"))
            if (connected_to(pid, compositor->runtime_dir + "/" + compositor->wayland_display))
                locks.push_back(pid);
        ASSERT_EQ(locks.size(), 1u);
        kill(locks[0], SIGUSR1);
        EXPECT_TRUE(wait_until([&] { return session_processes("swaylock").empty(); })) << "swaylock did not unlock";
    }

    // True once the compositor has taken `steps`.
    bool move_pointer(const std::string& steps)
    {
        const std::string line = steps + "\n";
        if (write(pointer_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return false;
        ++pointer_steps;
        const std::string acks = file("pointer-acks");
        const double deadline = monotonic_seconds() + END_SECONDS;
        for (;;) {
            const std::string taken = read_file(acks);
            if (std::count(taken.begin(), taken.end(), '\n') >= pointer_steps)
                return taken.find("ok") != std::string::npos;
            if (monotonic_seconds() >= deadline)
                return false;
            sleep_seconds(0.05);
        }
    }
};

TEST_F(WaylandSaver, OverlayCoversEveryOutputWithTheStreamsFramesAndAnOutputAddedWhileItRuns)
{
    if (!have_command("weston-flower"))
        GTEST_SKIP() << "weston-flower is not installed (Debian: weston)";
    start_compositor();
    auto window = start_window();
    auto saver = start_saver("-overlay");
    expect_frames_on(FIRST);
    expect_frames_on(SECOND);
    // A new output comes at wlroots' size for it; it is given a mode of its own, so its device size is known.
    ASSERT_EQ(compositor->command("create_output"), 0);
    const NamedOutput added = {"HEADLESS-3", 1024, 768};
    ASSERT_EQ(compositor->command("output " + added.name + " mode 1024x768"), 0);
    expect_frames_on(added);
    EXPECT_EQ(end_with_a_key(*saver), 0);
    expect_quiet();
}

// Which output goes, and the one that stays. The keyboard, kept plugged in, is on one of the two
// surfaces when its output goes: its leaving then is no lock's taking.
struct Unplugged {
    const char* name;
    NamedOutput gone, stays;
};

class OutputGoes : public WaylandSaver, public ::testing::WithParamInterface<Unplugged> {};

TEST_P(OutputGoes, AnOutputThatGoesAwayIsDroppedAndOneThatComesBackCoveredAgain)
{
    const Unplugged& unplugged = GetParam();
    // sway nested in sway, so that an output really goes: its window on the host closes, as a monitor is
    // unplugged. sway closes the surface on it and takes its wl_output away; the run goes on.
    const NestedCompositor* started = start_nested_compositor(TWO_OUTPUTS);
    if (started == nullptr)
        GTEST_SKIP() << nested_failure;
    const NestedCompositor& nested = *started;
    plug_in_keyboard();
    auto saver = start_saver("-overlay");
    expect_frames_on(NESTED_FIRST);
    expect_frames_on(NESTED_SECOND);
    EXPECT_EQ(nested.layer_surfaces().alive, 2);
    ASSERT_TRUE(nested.unplug(unplugged.gone.name));
    ASSERT_TRUE(wait_until([&] { return !nested.has_output(unplugged.gone.name); })) << nested.ask("get_outputs");
    EXPECT_FALSE(saver->wait_for_exit(STILL_RUNS_SECONDS)) << read_file(file("errors"));
    // The other output goes on animating.
    const int before = frame_index(first_frame_shown(frames, [&] { return shown(unplugged.stays); }, START_SECONDS), frames);
    EXPECT_GT(before, 0);
    const double deadline = monotonic_seconds() + START_SECONDS;
    int later = before;
    while (later <= before && monotonic_seconds() < deadline)
        later = frame_index(shown(unplugged.stays), frames);
    EXPECT_GT(later, before) << "the picture stopped when the other output went";
    // The saver destroys the surface sway closed, and only that one: it draws there no more.
    LayerSurfaces surfaces{};
    wait_until([&] {
        surfaces = nested.layer_surfaces();
        return surfaces.closed > 0 && surfaces.alive < 2;
    });
    EXPECT_EQ(surfaces.closed, 1);
    ASSERT_EQ(surfaces.alive, 1) << "the surface on the output that went was not destroyed";
    // A new output, a new window on the host, is covered with a surface of its own.
    ASSERT_EQ(compositor->command("create_output"), 0);
    const NamedOutput added = {"WL-3", 1024, 768};
    ASSERT_EQ(compositor->command("output " + added.name + " mode 1024x768"), 0);
    expect_frames_on(added);
    surfaces = nested.layer_surfaces();
    EXPECT_EQ(surfaces.alive, 2);
    EXPECT_EQ(surfaces.closed, 1);
    EXPECT_EQ(end_with_a_key(*saver), 0);
    expect_quiet();
}

INSTANTIATE_TEST_SUITE_P(WaylandSaver, OutputGoes,
                         ::testing::Values(Unplugged{"TheSecond", NESTED_SECOND, NESTED_FIRST}, Unplugged{"TheFirst", NESTED_FIRST, NESTED_SECOND}),
                         [](const ::testing::TestParamInfo<Unplugged>& tested) { return std::string(tested.param.name); });

// The outputs the saver covers at once, and the line it tells the first time more are there.
constexpr int COVERED_AT_ONCE = 64;
constexpr const char* BEYOND_LINE = "attractor-saver: more than 64 outputs at once: those beyond are covered as others go\n";
constexpr int SMALL_WIDTH = 640, SMALL_HEIGHT = 480;  // the frame pixel for pixel: the smallest that shows it whole

std::vector<OutputSetting> small_outputs(int count)
{
    return std::vector<OutputSetting>(static_cast<size_t>(count), {SMALL_WIDTH, SMALL_HEIGHT, 1});
}

TEST_F(WaylandSaver, OutputsBeyondTheSixteenthAreCoveredAndMoreThanItCoversIsOneLine)
{
    start_compositor(small_outputs(COVERED_AT_ONCE + 1));
    auto saver = start_saver("-overlay");
    for (const int number : {1, 17, COVERED_AT_ONCE})
        expect_frames_on({"HEADLESS-" + std::to_string(number), SMALL_WIDTH, SMALL_HEIGHT});
    EXPECT_EQ(end_with_a_key(*saver), 0);
    EXPECT_EQ(read_file(file("output")), "");
    EXPECT_EQ(read_file(file("errors")), BEYOND_LINE);
}

TEST_F(WaylandSaver, AnOutputBeyondThoseCoveredAtOnceIsCoveredWhenAnotherGoes)
{
    const NestedCompositor* started = start_nested_compositor(small_outputs(COVERED_AT_ONCE + 1));
    if (started == nullptr)
        GTEST_SKIP() << nested_failure;
    const NestedCompositor& nested = *started;
    plug_in_keyboard();
    auto saver = start_saver("-overlay");
    const NamedOutput last_covered = {"WL-" + std::to_string(COVERED_AT_ONCE), SMALL_WIDTH, SMALL_HEIGHT};
    const NamedOutput waiting = {"WL-" + std::to_string(COVERED_AT_ONCE + 1), SMALL_WIDTH, SMALL_HEIGHT};
    expect_frames_on(last_covered);
    EXPECT_EQ(nested.layer_surfaces().alive, COVERED_AT_ONCE);
    ASSERT_TRUE(nested.unplug("WL-1"));
    ASSERT_TRUE(wait_until([&] { return !nested.has_output("WL-1"); })) << nested.ask("get_outputs");
    expect_frames_on(waiting);
    const LayerSurfaces surfaces = nested.layer_surfaces();
    EXPECT_EQ(surfaces.alive, COVERED_AT_ONCE);
    EXPECT_EQ(surfaces.closed, 1);
    EXPECT_EQ(end_with_a_key(*saver), 0);
    EXPECT_EQ(read_file(file("output")), "");
    EXPECT_EQ(read_file(file("errors")), BEYOND_LINE);
}

TEST_F(WaylandSaver, AFasterOutputStillShowsAtMostSixtyFramesASecond)
{
    // sway asks for a frame at every refresh; the animation's speed is the VGA mode's 60 a second.
    start_compositor({{FIRST.width, FIRST.height, 1}});
    ASSERT_EQ(compositor->command("output HEADLESS-1 mode 1280x960@120Hz"), 0);
    const std::string outputs = compositor->ask("get_outputs");
    ASSERT_NE(outputs.find("\"refresh\": 120000"), std::string::npos) << outputs;
    auto saver = start_saver("-overlay");
    expect_frames_on(FIRST);
    expect_paced([&](int after) {
        const double deadline = monotonic_seconds() + START_SECONDS;
        int index = -1;
        while (index <= after && monotonic_seconds() < deadline)
            index = frame_index(shown(FIRST), frames);
        return index;
    }, 60, STILL_RUNS_SECONDS);
    EXPECT_EQ(end_with_a_key(*saver), 0);
    expect_quiet();
}

// What is done while the overlay shows, and whether it ends the run. The pointer's first movement is
// where it enters the saver's surface; what follows is measured from there.
struct Input {
    const char* name;
    const char* key;       // for wtype, or nothing
    const char* pointer;   // steps for the virtual pointer, or nothing
    bool ends;
};

class OverlayInput : public WaylandSaver, public ::testing::WithParamInterface<Input> {};

TEST_P(OverlayInput, EndsTheRunWithStatusZeroOrNot)
{
    const Input& input = GetParam();
    start_compositor();
    plug_in_pointer();
    auto saver = start_saver("-overlay");
    expect_frames_on(FIRST);
    if (*input.key != '\0')
        run_bash("env " + compositor->environment() + " wtype -s 300 " + input.key + " 2>/dev/null");
    if (*input.pointer != '\0') {
        ASSERT_TRUE(move_pointer(input.pointer)) << read_file(file("pointer-acks"));
    }
    if (input.ends) {
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    } else {
        EXPECT_FALSE(saver->wait_for_exit(STILL_RUNS_SECONDS)) << "ended by " << input.name;
        expect_frames_on(FIRST);
        EXPECT_EQ(end_with_a_key(*saver), 0);
    }
    expect_quiet();
}

INSTANTIATE_TEST_SUITE_P(WaylandSaver, OverlayInput,
                         ::testing::Values(Input{"AKey", "-k space", "", true}, Input{"ALoneShift", "-M shift -m shift", "", true},
                                           Input{"AShiftKey", "-k Shift_L", "", true}, Input{"ACapsLockKey", "-k Caps_Lock", "", true},
                                           Input{"APointerMovedFar", "", "move 1 1 move 30 20", true},
                                           Input{"AButton", "", "move 1 1 button", true},
                                           Input{"APointerJitter", "", "move 1 1 move 1 0 move 0 1 move -1 -1", false}),
                         [](const ::testing::TestParamInfo<Input>& tested) { return std::string(tested.param.name); });

// The recipe as written, its times scaled, a colour given to the lock: swayidle starts the saver, then
// swaylock at the lock's time while the saver shows. On sway 1.7 the lock is a layer-shell overlay with
// an input inhibitor, which the saver's own overlay, made first, would stay above.
TEST_F(WaylandSaver, TheRecipeLocksWhileTheOverlayShowsWhichEndsUnderTheLockAndComesBackAtTheNextIdleTime)
{
    if (!have_command("swayidle") || !have_command("swaylock"))
        GTEST_SKIP() << "swayidle or swaylock is not installed (Debian: swayidle, swaylock)";
    const std::string recipe = readme_recipe();
    ASSERT_NE(recipe, "") << "no swayidle line in README.md";
    EXPECT_EQ(manual_recipe(), recipe) << "the manual page's line is not the README's";
    start_compositor();
    plug_in_keyboard();
    const std::vector<NamedOutput> outputs = {FIRST, SECOND};
    std::vector<std::vector<unsigned char>> desktop;
    for (const NamedOutput& output : outputs)
        desktop.push_back(compositor->screenshot(output.name, output.width, output.height));
    std::string command = recipe.substr(std::strlen("exec "));
    ASSERT_TRUE(replace_once(command, "timeout 300 ", "timeout " + std::to_string(SAVER_IDLE_SECONDS) + " ")) << recipe;
    ASSERT_TRUE(replace_once(command, "timeout 600 ", "timeout " + std::to_string(LOCK_IDLE_SECONDS) + " ")) << recipe;
    ASSERT_TRUE(replace_once(command, "'attractor-saver ", "'" + compositor->runnable_by_its_user(SAVER) + " ")) << recipe;
    ASSERT_TRUE(replace_once(command, "'swaylock -f'", std::string("'swaylock -f -c ") + LOCK_COLOUR + "'")) << recipe;
    auto idle = std::make_unique<Background>(
        compositor->as_its_user("env -u DISPLAY -u XSCREENSAVER_WINDOW " + compositor->environment() + " " + command) + " > " + file("idle") + " 2>&1", dir);
    const auto saver_shows = [&](size_t at) {
        const NamedOutput& output = outputs[at];
        return !session_processes("attractor-saver").empty() && shown(output).fault.empty() &&
               compositor->screenshot(output.name, output.width, output.height) != desktop[at];
    };
    for (size_t at = 0; at < outputs.size(); ++at)
        EXPECT_TRUE(wait_until([&] { return saver_shows(at); })) << outputs[at].name << ": no saver; " << read_file(file("idle"));
    ASSERT_TRUE(session_processes("swaylock").empty()) << "locked before the saver showed";
    expect_lock_on(outputs);
    ASSERT_FALSE(HasFailure()) << "the saver stayed above the lock";
    EXPECT_TRUE(wait_until([&] { return session_processes("attractor-saver").empty(); })) << "the saver still runs under the lock";
    unlock();
    for (size_t at = 0; at < outputs.size(); ++at)
        EXPECT_TRUE(wait_until([&] { return compositor->screenshot(outputs[at].name, outputs[at].width, outputs[at].height) == desktop[at]; }))
            << outputs[at].name << " does not show the desktop after unlocking";
    // Activity, then idleness again: swayidle starts the saver again, which a key ends as ever.
    compositor->press_key("space");
    EXPECT_TRUE(wait_until([&] { return saver_shows(0); })) << "the next idle time did not start the saver; " << read_file(file("idle"));
    idle.reset();
    EXPECT_TRUE(wait_until([&] {
        if (session_processes("attractor-saver").empty())
            return true;
        compositor->press_key("space");
        return false;
    }));
}

// The wallpaper never has the keyboard, so a lock does not end it.
TEST_F(WaylandSaver, WallpaperOutlivesALockAndShowsTheFramesAgainAfterIt)
{
    if (!have_command("swaylock"))
        GTEST_SKIP() << "swaylock is not installed (Debian: swaylock)";
    start_compositor();
    plug_in_keyboard();
    auto saver = start_saver("-root");
    expect_frames_on(FIRST);
    ASSERT_EQ(run_bash(compositor->as_its_user("env " + compositor->environment() + " swaylock -f -c " + LOCK_COLOUR) + " > " + file("lock") + " 2>&1"), 0)
        << read_file(file("lock"));
    expect_lock_on({FIRST, SECOND});
    EXPECT_FALSE(saver->wait_for_exit(STILL_RUNS_SECONDS)) << read_file(file("errors"));
    unlock();
    expect_frames_on(FIRST);
    expect_frames_on(SECOND);
    kill(saver->pid(), SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

TEST_F(WaylandSaver, WallpaperShowsTheFramesOnEveryOutputOutlivesKeysAndEndsQuietlyOnSigterm)
{
    start_compositor();
    // No option at all is the wallpaper, as -root is.
    auto saver = start_saver("");
    expect_frames_on(FIRST);
    expect_frames_on(SECOND);
    // The pointer is plugged in only now: over a desktop it stays shown, and the headless output draws
    // it into the screenshots.
    plug_in_pointer();
    compositor->press_key("space");
    compositor->press_key("Shift_L");
    ASSERT_TRUE(move_pointer("move 1 1 move 30 20 button")) << read_file(file("pointer-acks"));
    EXPECT_FALSE(saver->wait_for_exit(STILL_RUNS_SECONDS)) << read_file(file("errors"));
    kill(saver->pid(), SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

TEST_F(WaylandSaver, WallpaperEndsQuietlyOnTheOtherSignalsThatEndIt)
{
    for (const int signal_number : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        start_compositor({{FIRST.width, FIRST.height, 1}});
        auto saver = start_saver("-root");
        expect_frames_on(FIRST);
        kill(saver->pid(), signal_number);
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
        saver.reset();
        compositor.reset();
    }
}

TEST_F(WaylandSaver, WallpaperUnderAFullScreenWindowCostsNoCpu)
{
    start_compositor({{FIRST.width, FIRST.height, 1}});
    auto saver = start_saver("-root");
    expect_frames_on(FIRST);
    // The program itself, full screen and opaque over the whole output.
    auto cover = std::make_unique<Background>(in_session(ATTRACTOR, "") + " < /dev/null > /dev/null 2>&1", dir);
    ASSERT_TRUE(compositor->wait_for_window("attractor", START_SECONDS));
    sleep_seconds(0.5);
    const CpuShares shares = cpu_shares(saver->pid(), compositor->pid, MEASURE_SECONDS);
    ASSERT_FALSE(saver->wait_for_exit(0)) << read_file(file("errors"));
    EXPECT_LT(shares.program, COVERED_CPU_SHARE) << shares.program * shares.wall << " s of CPU in " << shares.wall << " s";
    RecordProperty("covered_wallpaper_cpu_permille", static_cast<int>(shares.program * 1000));
    kill(saver->pid(), SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
    expect_quiet();
}

// Each output's two buffers are most of it: XRGB8888, which the compositor blends cheaply, 8 MB each at
// 1920 x 1080, four of them 32 MB, with room for the program itself.
TEST_F(WaylandSaver, ResidentSizeForTwoFullHdOutputsStaysSmallOnOneThread)
{
    if (SANITIZED)
        GTEST_SKIP() << "the sanitizers' shadow memory and quarantine of freed blocks grow the resident size in this build";
    constexpr long MOST_KILOBYTES = 48 * 1024;
    start_compositor({{1920, 1080, 1}, {1920, 1080, 1}});
    auto saver = start_saver("-overlay");
    expect_frames_on({"HEADLESS-2", 1920, 1080});
    const std::optional<SettledResident> resident = settled_resident(*saver);
    ASSERT_TRUE(resident) << read_file(file("errors"));
    EXPECT_GT(resident->most_kilobytes, 0);
    EXPECT_LE(resident->most_kilobytes, MOST_KILOBYTES) << "settled for " << resident->settled_seconds << " s";
    EXPECT_EQ(thread_count(saver->pid()), 1);
    RecordProperty("resident_kilobytes", static_cast<int>(resident->most_kilobytes));
    EXPECT_EQ(end_with_a_key(*saver), 0);
    expect_quiet();
}

TEST_F(WaylandSaver, OutputCoversOnlyThatOutputAndAnUnknownOneIsOneLine)
{
    if (!have_command("weston-flower"))
        GTEST_SKIP() << "weston-flower is not installed (Debian: weston)";
    start_compositor();
    auto window = start_window();
    auto saver = start_saver("-overlay -output " + SECOND.name);
    expect_frames_on(SECOND);
    // The first output still shows the window's colours: no frame of the saver's.
    EXPECT_NE(shown(FIRST).fault, "");
    EXPECT_EQ(end_with_a_key(*saver), 0);
    expect_quiet();

    EXPECT_EQ(run_bash(in_session(SAVER, "-overlay -output nope") + " > " + file("output") + " 2> " + file("errors")), 1);
    EXPECT_EQ(read_file(file("output")), "");
    EXPECT_EQ(read_file(file("errors")), "attractor-saver: no output nope (the outputs: HEADLESS-1, HEADLESS-2)\n");
}

TEST_F(WaylandSaver, ItsOwnWindowShowsTheFramesAndEndsOnAnyKeyOrItsClose)
{
    // A lone Shift ends it, as the modifiers' state or as a key, as a key ends the X one; so does the
    // compositor closing it.
    for (const char* ending : {"-M shift -m shift", "-k Shift_L", "kill"}) {
        SCOPED_TRACE(ending);
        start_compositor({{FIRST.width, FIRST.height, 1}});
        auto saver = start_saver("-window");
        ASSERT_TRUE(compositor->wait_for_window("attractor-saver", START_SECONDS)) << read_file(file("errors"));
        // Tiled, it is given the whole output.
        expect_frames_on(FIRST);
        if (std::string(ending) == "kill")
            ASSERT_EQ(compositor->command("'[app_id=\"attractor-saver\"] kill'"), 0);
        else
            run_bash("env " + compositor->environment() + " wtype -s 300 " + ending + " 2>/dev/null");
        EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 0);
        expect_quiet();
        saver.reset();
        compositor.reset();
    }
}

TEST_F(WaylandSaver, ALostCompositorEndsTheRunWithOneLineAndStatusOne)
{
    start_compositor();
    auto saver = start_saver("-overlay");
    expect_frames_on(FIRST);
    compositor->stop(SIGKILL);
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 1);
    const std::string errors = read_file(file("errors"));
    EXPECT_EQ(errors.rfind("attractor-saver: lost the connection to the Wayland compositor (", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(read_file(file("output")), "");
}

// kwin_wayland's virtual output of 1280 x 720 logical pixels, which has the layer shell too, at
// fractional scales (in 120ths, as the fractional-scale protocol tells them): the saver draws the device
// pixels itself through the viewport, and each of a series of shots shows a whole frame of the stream,
// with no pixel of an older one left where kwin repainted too little.
class WaylandSaverOnKwin : public ::testing::TestWithParam<FractionalScale> {};

TEST_P(WaylandSaverOnKwin, EveryShotOfTheOverlayShowsAWholeFrameOfTheStreamInDevicePixels)
{
    if (!have_command("kwin_wayland") || !have_command("faketime"))
        GTEST_SKIP() << "kwin_wayland or faketime is not installed";
    if (KWIN_SCREENSHOT.empty())
        GTEST_SKIP() << "the screenshot helper was not built (libdbus-1-dev is not installed)";
    const TempDir dir;
    const FractionalScale& scale = GetParam();
    OtherCompositor kwin(OtherKind::kwin, KWIN_WIDTH, KWIN_HEIGHT, scale.factor(), dir);
    if (kwin.wayland_display.empty())
        GTEST_SKIP() << "kwin_wayland did not start: " << kwin.failure;
    const int device_width = scale.device_width(), device_height = scale.device_height();
    const std::vector<uint32_t> frames = stream_frames(ATTRACTOR, SEED, KWIN_STREAM_FRAMES, dir);
    const std::string saver = kwin.runnable_by_its_user(SAVER) + " -overlay";
    const std::string errors = dir.path + "/errors";
    Background running(kwin.as_its_user("env -u DISPLAY -u XSCREENSAVER_WINDOW FAKETIME_DONT_FAKE_MONOTONIC=1 " + kwin.environment() + " " +
                                        frozen_clock(SEED, saver, kwin.runnable_by_its_user(with_clock_script()))) +
                           " < /dev/null > /dev/null 2> " + errors,
                       dir);
    auto take = [&] { return frame_shown(kwin.screenshot(KWIN_SCREENSHOT, device_width, device_height), device_width, device_height); };
    const Shown first = first_frame_shown(frames, take, START_SECONDS);
    EXPECT_EQ(first.fault, "");
    EXPECT_GT(frame_index(first, frames), 0) << read_file(errors);
    const ShotSeries series = shot_series(frames, take, KWIN_SHOTS, KWIN_SHOTS_APART_SECONDS);
    EXPECT_EQ(series.whole, KWIN_SHOTS) << series.faults;
    // The picture moves on in device pixels too.
    EXPECT_GT(series.last, series.first);
    kill(running.pid(), SIGTERM);
    EXPECT_EQ(running.wait_for_exit(END_SECONDS), 0);
    EXPECT_EQ(read_file(errors), "");
}

INSTANTIATE_TEST_SUITE_P(WaylandSaver, WaylandSaverOnKwin, KWIN_FRACTIONAL_SCALES, scale_name);

// A compositor that fails the saver during its first round trip, as attractor's window is failed.
class WaylandSaverBrokenAtOnce : public ::testing::TestWithParam<BrokenAnswer> {};

TEST_P(WaylandSaverBrokenAtOnce, IsNamedInOneLineWithStatusOne)
{
    const TempDir dir;
    const BrokenCompositor compositor(dir.path, "wayland-broken", GetParam());
    ASSERT_TRUE(compositor.listening);
    for (const char* target : {"-overlay", "-root", "-window"}) {
        SCOPED_TRACE(target);
        const std::string errors = dir.path + "/errors";
        const int status = run_bash("env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR=" + dir.path + " WAYLAND_DISPLAY=wayland-broken " + SAVER + " " +
                                    target + " < /dev/null > /dev/null 2> " + errors);
        EXPECT_EQ(status, 1);
        const std::string said = read_file(errors);
        EXPECT_EQ(said.rfind("attractor-saver: ", 0), 0u) << said;
        EXPECT_EQ(said.find(GARBAGE_CAUSE) != std::string::npos, GetParam() == BrokenAnswer::garbage) << said;
        EXPECT_NE(said.find("the connection to the Wayland compositor wayland-broken failed before it answered ("), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_GE(compositor.accepted, 3);
}

INSTANTIATE_TEST_SUITE_P(WaylandSaver, WaylandSaverBrokenAtOnce, ::testing::Values(BrokenAnswer::none, BrokenAnswer::garbage),
                         [](const ::testing::TestParamInfo<BrokenAnswer>& tested) { return std::string(answer_name(tested.param)); });

// A buffer that a limit of the process refuses ends the saver, whichever its surfaces, with one line
// naming the surface and the limit, and status 1: an output left uncovered would show the desktop the
// saver is there to hide. The limit is set once the saver is connected, before its first buffer.
struct LimitedTarget {
    const char* name;
    const char* target;
    const char* buffer;   // its first: sway configures its own window at its size first, and tiles it once shown
    const char* surface;  // as the line names it
};

void PrintTo(const LimitedTarget& target, std::ostream* out)
{
    *out << target.name;
}

class WaylandSaverLimited : public ::testing::TestWithParam<std::tuple<LimitedTarget, Limit>> {};

TEST_P(WaylandSaverLimited, ABufferTheLimitRefusesEndsTheRunWithOneLineAndStatusOne)
{
    const auto& [target, limit] = GetParam();
    if (!have_compositor())
        GTEST_SKIP() << "sway, swaymsg, grim or wtype is not installed";
    const TempDir dir;
    const Compositor compositor({{1920, 1080, 1}}, dir);
    if (compositor.wayland_display.empty())
        GTEST_SKIP() << "sway did not start: " << read_file(compositor.log);
    const std::string errors = dir.path + "/errors";
    std::unique_ptr<Background> saver;
    long value = -1;
    {
        const Held held(compositor.pid);
        saver = std::make_unique<Background>(compositor.as_its_user("env -u DISPLAY -u XSCREENSAVER_WINDOW " + compositor.environment() + " " +
                                                                    compositor.runnable_by_its_user(SAVER) + " " + target.target) +
                                                 " < /dev/null > /dev/null 2> " + errors,
                                             dir);
        ASSERT_TRUE(wait_until([&] { return waits_on_a_socket(saver->pid()) || saver->wait_for_exit(0); }));
        ASSERT_FALSE(saver->wait_for_exit(0)) << read_file(errors);
        value = set_limit(saver->pid(), limit, compositor.user_switch);
        ASSERT_GE(value, 0);
    }
    EXPECT_EQ(saver->wait_for_exit(END_SECONDS), 1);
    EXPECT_EQ(read_file(errors), std::string("attractor-saver: cannot make a ") + target.buffer + " buffer for " + target.surface + ": " + refusal(limit, value) + "\n");
}

INSTANTIATE_TEST_SUITE_P(WaylandSaver, WaylandSaverLimited,
                         ::testing::Combine(::testing::Values(LimitedTarget{"Overlay", "-overlay", "1920x1080", "output HEADLESS-1"},
                                                              LimitedTarget{"Wallpaper", "-root", "1920x1080", "output HEADLESS-1"},
                                                              LimitedTarget{"OwnWindow", "-window", "800x600", "the Wayland window"}),
                                            ::testing::Values(Limit::address_space, Limit::descriptors, Limit::file_size)),
                         [](const ::testing::TestParamInfo<std::tuple<LimitedTarget, Limit>>& tested) {
                             return std::string(std::get<0>(tested.param).name) + limit_name(std::get<1>(tested.param));
                         });

// Sizes and scales no real compositor sends, from the tests' own: surfaces it configures too large for
// any buffer, at once or at the output's scale, end the saver with one line naming the surface, the
// size and why, and status 1, drawing nothing; a size a buffer can have is drawn.
struct SaverConfigured {
    const char* name;
    const char* target;
    ScriptedSettings settings;
    const char* buffer;   // its device size
    const char* surface;  // as the line names it; null where it is drawn
};

void PrintTo(const SaverConfigured& configured, std::ostream* out)
{
    *out << configured.name;
}

class WaylandSaverConfigured : public ::testing::TestWithParam<SaverConfigured> {};

TEST_P(WaylandSaverConfigured, IsDrawnOrNamedInOneLine)
{
    const SaverConfigured& configured = GetParam();
    const TempDir dir;
    const ScriptedCompositor compositor(dir.path, "wayland-scripted", configured.settings);
    ASSERT_TRUE(compositor.listening());
    const std::string errors = dir.path + "/errors";
    const Background saver("env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR=" + dir.path + " WAYLAND_DISPLAY=wayland-scripted " + SAVER + " " +
                               configured.target + " < /dev/null > /dev/null 2> " + errors,
                           dir);
    if (configured.surface == nullptr) {
        EXPECT_TRUE(wait_until([&] { return !compositor.committed().empty() || saver.wait_for_exit(0); })) << read_file(errors);
        EXPECT_EQ(compositor.committed(), std::vector<std::string>{configured.buffer});
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.wait_for_exit(END_SECONDS), 0);
        EXPECT_EQ(read_file(errors), "");
        return;
    }
    EXPECT_EQ(saver.wait_for_exit(END_SECONDS), 1);
    EXPECT_EQ(read_file(errors), std::string("attractor-saver: cannot make a ") + configured.buffer + " buffer for " + configured.surface +
                                     ": more than 32767 pixels across\n");
    EXPECT_EQ(compositor.committed(), std::vector<std::string>{});
}

// 5153963 120ths of 100000 pixels are 2^32 + 1871: the device size must not wrap to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    WaylandSaver, WaylandSaverConfigured,
    ::testing::Values(SaverConfigured{"Overlay", "-overlay", {1280, 960, 1, 0}, "1280x960", nullptr},
                      SaverConfigured{"WallpaperAtAFractionalScale", "-root", {1280, 720, 1, 180}, "1920x1080", nullptr},
                      SaverConfigured{"OverlayWiderThanAnyBuffer", "-overlay", {100000, 100000, 1, 0}, "100000x100000", "output SCRIPTED-1"},
                      SaverConfigured{"WallpaperAtScale65536", "-root", {70000, 70000, 65536, 0}, "4587520000x4587520000", "output SCRIPTED-1"},
                      SaverConfigured{"WallpaperAtAFractionalScalePast32Bits", "-root", {100000, 100000, 1, 5153963}, "4294969167x4294969167",
                                      "output SCRIPTED-1"},
                      SaverConfigured{"OwnWindowWiderThanAnyBuffer", "-window", {100000, 100000, 1, 0}, "100000x100000", "the Wayland window"}),
    [](const ::testing::TestParamInfo<SaverConfigured>& tested) { return std::string(tested.param.name); });

TEST(WaylandSaverWithoutLayerShell, WestonGetsOneLineAndStatusOne)
{
    if (!have_command("weston"))
        GTEST_SKIP() << "weston is not installed";
    const TempDir dir;
    OtherCompositor weston(OtherKind::weston, 1280, 960, 1, dir);
    if (weston.wayland_display.empty())
        GTEST_SKIP() << "weston did not start: " << weston.failure;
    for (const char* target : {"-overlay", "-root", ""}) {
        SCOPED_TRACE(*target != '\0' ? target : "no option");
        const std::string command = weston.as_its_user("env -u DISPLAY -u XSCREENSAVER_WINDOW " + weston.environment() + " " +
                                                       weston.runnable_by_its_user(SAVER) + " " + target);
        EXPECT_EQ(run_bash(command + " < /dev/null > " + dir.path + "/output 2> " + dir.path + "/errors"), 1);
        EXPECT_EQ(read_file(dir.path + "/output"), "");
        EXPECT_EQ(read_file(dir.path + "/errors"),
                  "attractor-saver: this Wayland compositor has no layer shell (zwlr_layer_shell_v1), where a screen saver draws; "
                  "attractor itself runs full screen here\n");
    }
}

}  // namespace
