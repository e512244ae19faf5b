// sway is started with a config of the test's own: the output's mode, no borders, Xwayland on or off.
// Its sockets appear in its runtime folder once it accepts clients; Xwayland's display number is
// what sway gives the programs it starts.
#include "tests/support/compositor.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include "tests/support/desktop.h"

namespace {

constexpr double START_SECONDS = 20;
constexpr double POLL_SECONDS = 0.05;
// Long enough for the program to have its keyboard for the new virtual one before the key goes down.
constexpr int KEY_DELAY_MS = 300;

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

}  // namespace

Compositor::Compositor(int output_width, int output_height, const TempDir& dir, bool xwayland)
    : width(output_width), height(output_height)
{
    static int compositors = 0;
    const std::string name = dir.path + "/sway-" + std::to_string(++compositors);
    runtime_dir = name + "-runtime";
    log = name + "-log";
    const std::string config = name + "-config";
    // Everything sway's user reads lies in a folder it may enter; its runtime folder is its alone.
    folder = dir.path;
    chmod(dir.path.c_str(), 0755);
    std::filesystem::create_directories(runtime_dir);
    chmod(runtime_dir.c_str(), 0700);
    std::ofstream(config) << "output HEADLESS-1 mode " << width << "x" << height << "\n"
                          << "default_border none\n"
                          << (xwayland ? "xwayland force\n" : "xwayland disable\n");
    std::vector<std::string> arguments;
    if (geteuid() == 0) {
        run_bash("chown nobody:nogroup " + runtime_dir);
        arguments = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--init-groups"};
        user_switch = "setpriv --reuid=nobody --regid=nogroup --init-groups ";
    }
    for (const std::string& argument : std::vector<std::string>{"env", "-i", "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_dir, "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
          "WLR_LIBINPUT_NO_DEVICES=1", "sway", "-c", config})
        arguments.push_back(argument);
    pid = start_child(arguments, log);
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

Compositor::~Compositor()
{
    stop();
}

void Compositor::stop(int signal_number)
{
    stop_child(pid, signal_number);
    pid = 0;
}

std::string Compositor::environment() const
{
    std::string variables = "XDG_RUNTIME_DIR=" + runtime_dir + " WAYLAND_DISPLAY=" + wayland_display;
    if (!x_display.empty())
        variables += " DISPLAY=" + x_display;
    return variables;
}

std::string Compositor::as_its_user(const std::string& command) const
{
    return user_switch + command;
}

std::string Compositor::runnable_by_its_user(const std::string& program) const
{
    if (user_switch.empty())
        return program;
    const std::string copy = folder + "/" + std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

int Compositor::command(const std::string& arguments) const
{
    return run_bash("swaymsg -s " + ipc_socket + " " + arguments + " > /dev/null 2>&1");
}

bool Compositor::wait_for_window(const std::string& name, double seconds) const
{
    const double deadline = monotonic_seconds() + seconds;
    const std::string tree = runtime_dir + "/tree";
    for (;;) {
        run_bash("swaymsg -s " + ipc_socket + " -t get_tree > " + tree + " 2>/dev/null");
        if (read_file(tree).find("\"name\": \"" + name + "\"") != std::string::npos)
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
    // A binary PPM: "P6\n<width> <height>\n255\n", then the pixels.
    const std::string file = runtime_dir + "/screen.ppm";
    std::remove(file.c_str());
    run_bash("env " + environment() + " grim -t ppm " + file + " 2>/dev/null");
    const std::string bytes = read_file(file);
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    if (bytes.compare(0, header.size(), header) != 0)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(header.size()), bytes.end()};
}

bool have_compositor()
{
    for (const char* tool : {"sway", "swaymsg", "grim", "wtype"})
        if (!have_command(tool))
            return false;
    return geteuid() != 0 || have_command("setpriv");
}
