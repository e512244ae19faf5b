// Each compositor is started with settings of the test's own and found ready once its socket is in its
// runtime folder (sway: once it also answers on its IPC socket). sway's Xwayland display number is
// what sway gives the programs it starts.
#include "tests/support/compositor.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "tests/support/background.h"
#include "tests/support/deadline.h"

namespace {

const double START_SECONDS = deadline_seconds();
constexpr double POLL_SECONDS = 0.05;
// Long enough for the program to have its keyboard for the new virtual one before the key goes down.
constexpr int KEY_DELAY_MS = 300;
constexpr const char* OTHER_SOCKET = "wayland-test";
// Larger than every nested output the tests set, so that none of their windows reaches past it.
constexpr int HOST_WIDTH = 3840, HOST_HEIGHT = 2160;
// The windows wlroots' Wayland backend opens, one an output, titled with the output's name after this.
constexpr const char* NESTED_APP_ID = "wlroots";
constexpr const char* NESTED_TITLE = "wlroots - ";

// The first file in `folder` whose name starts with `prefix` and does not end with `unwanted`.
std::string find_socket(const std::string& folder, const std::string& prefix, const std::string& unwanted)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !(name.size() >= unwanted.size() && name.compare(name.size() - unwanted.size(), unwanted.size(), unwanted) == 0))
            return name;
    }
    return "";
}

// The number written right after `marker` in `text`; -1 when there is none.
int number_after(const std::string& text, const std::string& marker)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return -1;
    int number = 0;
    size_t digit = at + marker.size();
    if (digit >= text.size() || std::isdigit(static_cast<unsigned char>(text[digit])) == 0)
        return -1;
    for (; digit < text.size() && std::isdigit(static_cast<unsigned char>(text[digit])) != 0; ++digit)
        number = number * 10 + (text[digit] - '0');
    return number;
}

}  // namespace

CompositorSession::CompositorSession(const TempDir& dir, const std::string& kind)
{
    static int compositors = 0;
    name = dir.path + "/" + kind + "-" + std::to_string(++compositors);
    runtime_dir = name + "-runtime";
    log = name + "-log";
    // Everything the compositor's user reads lies in a folder it may enter; its runtime folder is its alone.
    folder = dir.path;
    chmod(dir.path.c_str(), 0755);
    std::filesystem::create_directories(runtime_dir);
    chmod(runtime_dir.c_str(), 0700);
    if (geteuid() == 0) {
        run_bash("chown nobody:nogroup " + runtime_dir);
        user_switch = "setpriv --reuid=nobody --regid=nogroup --init-groups ";
    }
}

CompositorSession::~CompositorSession()
{
    stop();
}

void CompositorSession::stop(int signal_number)
{
    stop_child(pid, signal_number);
    pid = 0;
}

int CompositorSession::start_as_its_user(const std::vector<std::string>& variables, const std::vector<std::string>& command, const std::string& output) const
{
    std::vector<std::string> arguments;
    if (!user_switch.empty())
        arguments = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--init-groups"};
    for (const std::string& argument : {std::string("env"), std::string("-i"), std::string("PATH=/usr/bin:/bin"), "XDG_RUNTIME_DIR=" + runtime_dir})
        arguments.push_back(argument);
    arguments.insert(arguments.end(), variables.begin(), variables.end());
    arguments.insert(arguments.end(), command.begin(), command.end());
    return start_child(arguments, output);
}

bool CompositorSession::wait_for_socket(const std::string& socket) const
{
    const double deadline = monotonic_seconds() + START_SECONDS;
    while (monotonic_seconds() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::filesystem::exists(runtime_dir + "/" + socket))
            return true;
        sleep_seconds(POLL_SECONDS);
    }
    return false;
}

std::string CompositorSession::environment() const
{
    std::string variables = "XDG_RUNTIME_DIR=" + runtime_dir + " WAYLAND_DISPLAY=" + wayland_display;
    if (!x_display.empty())
        variables += " DISPLAY=" + x_display;
    return variables;
}

std::string CompositorSession::as_its_user(const std::string& command) const
{
    return user_switch + command;
}

std::string CompositorSession::runnable_by_its_user(const std::string& program) const
{
    if (user_switch.empty())
        return program;
    const std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

Compositor::Compositor(int output_width, int output_height, const TempDir& dir, bool xwayland, int scale)
    : Compositor(dir, {{output_width, output_height, scale}}, xwayland, "HEADLESS-", {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=1"})
{
}

Compositor::Compositor(const std::vector<OutputSetting>& outputs, const TempDir& dir)
    : Compositor(dir, outputs, false, "HEADLESS-", {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size())})
{
}

Compositor::Compositor(const TempDir& dir, const std::vector<OutputSetting>& outputs, bool xwayland, const std::string& prefix,
                       const std::vector<std::string>& backend)
    : CompositorSession(dir, "sway"), width(outputs.at(0).width), height(outputs.at(0).height)
{
    const std::string config = name + "-config";
    std::ofstream settings(config);
    for (size_t at = 0; at < outputs.size(); ++at)
        settings << "output " << prefix << at + 1 << " mode " << outputs[at].width << "x" << outputs[at].height << " scale " << outputs[at].scale << "\n";
    settings << "default_border none\n" << (xwayland ? "xwayland force\n" : "xwayland disable\n");
    settings.close();
    std::vector<std::string> variables = {"WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"};
    variables.insert(variables.end(), backend.begin(), backend.end());
    pid = start_as_its_user(variables, {"sway", "-c", config}, log);
    const double deadline = monotonic_seconds() + START_SECONDS;
    while (monotonic_seconds() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
        const std::string socket = find_socket(runtime_dir, "wayland-", ".lock");
        const std::string ipc = find_socket(runtime_dir, "sway-ipc.", ".lock");
        if (!socket.empty() && !ipc.empty()) {
            ipc_socket = runtime_dir + "/" + ipc;
            if (command("-t get_outputs") == 0) {
                wayland_display = socket;
                break;
            }
        }
        sleep_seconds(POLL_SECONDS);
    }
    if (wayland_display.empty() || !xwayland)
        return;
    // A program sway starts is given Xwayland's DISPLAY.
    const std::string display_file = runtime_dir + "/display";
    command("exec 'printenv DISPLAY > " + display_file + "'");
    while (monotonic_seconds() < deadline && read_file(display_file).find('\n') == std::string::npos)
        sleep_seconds(POLL_SECONDS);
    x_display = trimmed(read_file(display_file));
    if (x_display.empty())
        wayland_display.clear();
}

int Compositor::command(const std::string& arguments) const
{
    return run_bash("swaymsg -s " + ipc_socket + " " + arguments + " > /dev/null 2>&1");
}

std::string Compositor::ask(const std::string& what) const
{
    const std::string file = runtime_dir + "/" + what;
    run_bash("swaymsg -s " + ipc_socket + " -t " + what + " > " + file + " 2>/dev/null");
    return read_file(file);
}

bool Compositor::wait_for_window(const std::string& window_name, double seconds) const
{
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        if (ask("get_tree").find("\"name\": \"" + window_name + "\"") != std::string::npos)
            return true;
        if (monotonic_seconds() >= deadline)
            return false;
        sleep_seconds(POLL_SECONDS);
    }
}

void Compositor::press_key(const std::string& key) const
{
    run_bash("env " + environment() + " wtype -s " + std::to_string(KEY_DELAY_MS) + " -k " + key + " 2>/dev/null");
}

std::vector<unsigned char> Compositor::screenshot() const
{
    return screenshot("", width, height);
}

std::vector<unsigned char> Compositor::screenshot(const std::string& output, int shot_width, int shot_height) const
{
    // A binary PPM: "P6\n<width> <height>\n255\n", then the pixels.
    const std::string file = runtime_dir + "/screen.ppm";
    std::remove(file.c_str());
    run_bash("env " + environment() + " grim " + (output.empty() ? "" : "-o " + output + " ") + "-t ppm " + file + " 2>/dev/null");
    const std::string bytes = read_file(file);
    const std::string header = "P6\n" + std::to_string(shot_width) + " " + std::to_string(shot_height) + "\n255\n";
    if (bytes.compare(0, header.size(), header) != 0)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(header.size()), bytes.end()};
}

HostCompositor::HostCompositor(const TempDir& dir) : host({{HOST_WIDTH, HOST_HEIGHT, 1}}, dir)
{
    // Floating, each window keeps the size its output is set to.
    if (!host.wayland_display.empty())
        host.command("'for_window [app_id=\"" + std::string(NESTED_APP_ID) + "\"] floating enable'");
}

NestedCompositor::NestedCompositor(const std::vector<OutputSetting>& outputs, const TempDir& dir)
    : HostCompositor(dir),
      Compositor(dir, outputs, false, "WL-", {"WLR_BACKENDS=wayland", "WLR_WL_OUTPUTS=" + std::to_string(outputs.size()),
                                              "WAYLAND_DISPLAY=" + host.runtime_dir + "/" + host.wayland_display, "WAYLAND_DEBUG=server"})
{
}

bool NestedCompositor::unplug(const std::string& output) const
{
    return host.command("'[app_id=\"" + std::string(NESTED_APP_ID) + "\" title=\"^" + NESTED_TITLE + output + "$\"] kill'") == 0;
}

bool NestedCompositor::has_output(const std::string& output) const
{
    return ask("get_outputs").find("\"name\": \"" + output + "\"") != std::string::npos;
}

LayerSurfaces NestedCompositor::layer_surfaces() const
{
    // A trace line is "[time] object@id.message(arguments)", an event with " -> " before the object.
    struct Made {
        int layer_surface, surface;
        bool layer_surface_gone, surface_gone;
    };
    std::vector<Made> made;
    LayerSurfaces found{0, 0};
    std::istringstream trace(read_file(log));
    for (std::string line; std::getline(trace, line);) {
        const size_t time_end = line.find("] ");
        if (line.empty() || line[0] != '[' || time_end == std::string::npos)
            continue;
        const std::string sent = " -> ";
        const bool event = line.compare(time_end + 2, sent.size(), sent) == 0;
        const std::string message = line.substr(time_end + 2 + (event ? sent.size() : 0));
        const int layer_surface = number_after(message, "new id zwlr_layer_surface_v1@");
        const int surface = number_after(message, ", wl_surface@");
        if (!event && message.find(".get_layer_surface(") != std::string::npos && layer_surface > 0 && surface > 0)
            made.push_back({layer_surface, surface, false, false});
        for (Made& one : made) {
            const std::string layer_object = "zwlr_layer_surface_v1@" + std::to_string(one.layer_surface) + ".";
            if (!one.layer_surface_gone && event && message == layer_object + "closed()")
                ++found.closed;
            if (!one.layer_surface_gone && !event && message == layer_object + "destroy()")
                one.layer_surface_gone = true;
            if (!one.surface_gone && !event && message == "wl_surface@" + std::to_string(one.surface) + ".destroy()")
                one.surface_gone = true;
        }
    }
    for (const Made& one : made)
        found.alive += one.layer_surface_gone && one.surface_gone ? 0 : 1;
    return found;
}

OtherCompositor::OtherCompositor(OtherKind kind, int width, int height, double scale, const TempDir& dir)
    : CompositorSession(dir, kind == OtherKind::weston ? "weston" : "kwin")
{
    if (kind == OtherKind::weston) {
        pid = start_as_its_user({}, {"weston", "--backend=headless-backend.so", "--no-config", "--width=" + std::to_string(width),
                                     "--height=" + std::to_string(height), "--scale=" + std::to_string(static_cast<int>(scale)),
                                     std::string("--socket=") + OTHER_SOCKET}, log);
    } else {
        const std::string bus = runtime_dir + "/bus";
        bus_address = "unix:path=" + bus;
        bus_pid = start_as_its_user({}, {"dbus-daemon", "--session", "--nofork", "--address=" + bus_address}, name + "-bus-log");
        const double deadline = monotonic_seconds() + START_SECONDS;
        while (!std::filesystem::exists(bus) && monotonic_seconds() < deadline)
            sleep_seconds(POLL_SECONDS);
        // A copy has none of the file capabilities a container refuses to grant.
        const std::string copy = folder + "/kwin_wayland";
        std::filesystem::copy_file("/usr/bin/kwin_wayland", copy, std::filesystem::copy_options::overwrite_existing);
        std::ostringstream scale_text;
        scale_text << scale;
        pid = start_as_its_user({"HOME=" + runtime_dir, "DBUS_SESSION_BUS_ADDRESS=" + bus_address, "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"},
                                {copy, "--virtual", "--width", std::to_string(width), "--height", std::to_string(height), "--scale",
                                 scale_text.str(), "--socket", OTHER_SOCKET}, log);
    }
    if (wait_for_socket(OTHER_SOCKET))
        wayland_display = OTHER_SOCKET;
    else
        failure = read_file(log);
}

OtherCompositor::~OtherCompositor()
{
    stop();
    stop_child(bus_pid, SIGTERM);
}

std::vector<unsigned char> OtherCompositor::screenshot(const std::string& shooter, int device_width, int device_height) const
{
    const std::string file = runtime_dir + "/screen.ppm";
    std::remove(file.c_str());
    // kwin lets a program take screenshots when its desktop entry says so.
    const std::string program = runnable_by_its_user(shooter);
    const std::string entries = runtime_dir + "/.local/share/applications";
    std::filesystem::create_directories(entries);
    std::ofstream(entries + "/kwin_screenshot.desktop") << "[Desktop Entry]\nType=Application\nName=kwin_screenshot\nNoDisplay=true\nExec=" << program
                                                        << "\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";
    run_bash("chown -R --reference=" + runtime_dir + " " + runtime_dir + "/.local");
    const std::string header = "P6\n" + std::to_string(device_width) + " " + std::to_string(device_height) + "\n255\n";
    const size_t size = header.size() + static_cast<size_t>(device_width) * static_cast<size_t>(device_height) * 3;
    // A shot the helper did not finish (its status says so, or its file is short) is no picture of the
    // output, and is taken again.
    const double deadline = monotonic_seconds() + START_SECONDS;
    for (;;) {
        const int status = run_bash(as_its_user("env DBUS_SESSION_BUS_ADDRESS=" + bus_address + " " + program + " " + file + " 2>> " + name + "-shots"));
        const std::string bytes = read_file(file);
        if (bytes.compare(0, header.size(), header) != 0 && status == 0)
            return {};
        if (status == 0 && bytes.size() == size)
            return {bytes.begin() + static_cast<std::ptrdiff_t>(header.size()), bytes.end()};
        if (monotonic_seconds() > deadline)
            return {};
        std::remove(file.c_str());
        sleep_seconds(POLL_SECONDS);
    }
}

bool have_compositor()
{
    for (const char* tool : {"sway", "swaymsg", "grim", "wtype"})
        if (!have_command(tool))
            return false;
    return geteuid() != 0 || have_command("setpriv");
}
