// Monitors on Xorg's dummy video driver, set with xrandr and read back with xwininfo.
#include "tests/support/dummy_monitors.h"
#include <unistd.h>
#include <filesystem>
#include <set>
#include <sstream>
#include "tests/support/process.h"

namespace {

constexpr const char* DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

std::string output_name(int index) { return "DUMMY" + std::to_string(index); }

std::string place(int x, int y) { return std::to_string(x) + "x" + std::to_string(y); }

// Runs xrandr with `arguments` on the server, its output appended to `log`: what went wrong, or empty.
std::string xrandr(const XServer& server, const std::string& arguments, const std::string& log)
{
    if (run_bash("DISPLAY=" + server.display + " xrandr " + arguments + " >> " + log + " 2>&1") == 0)
        return "";
    return "xrandr " + arguments + " failed: " + trimmed(read_file(log));
}

// Screenshots take the whole screen, whose size xrandr sets from the monitors.
std::string read_screen_size(XServer& server, const std::string& log)
{
    std::istringstream size(command_output("DISPLAY=" + server.display + " xwininfo -root | awk '/Width:/ {print $2} /Height:/ {print $2}'"));
    if (size >> server.width >> server.height)
        return "";
    return "xwininfo gave no size of the root window; xrandr's log: " + trimmed(read_file(log));
}

}  // namespace

std::string dummy_xorg_unavailable()
{
    for (const char* tool : {"Xorg", "xrandr", "xwininfo"})
        if (!have_command(tool))
            return std::string(tool) + " is not installed";
    if (geteuid() != 0)
        return "Xorg takes a configuration of the test's own only from root";
    if (!std::filesystem::exists(DUMMY_DRIVER))
        return "the dummy video driver is not installed (xserver-xorg-video-dummy)";
    return "";
}

std::string set_dummy_monitors(XServer& server, const std::vector<DummyMonitor>& monitors, const std::string& log)
{
    // A mode's name is the server's once it is defined: defining it again fails.
    std::set<std::string> defined;
    std::string outputs;
    for (size_t index = 0; index < monitors.size(); ++index) {
        const DummyMonitor& monitor = monitors[index];
        const std::string output = output_name(static_cast<int>(index));
        for (const DummyMode& mode : monitor.modes) {
            if (defined.insert(mode.name).second)
                if (std::string fault = xrandr(server, "--newmode " + std::string(mode.name) + " " + mode.timings, log); !fault.empty())
                    return fault;
            if (std::string fault = xrandr(server, "--addmode " + output + " " + mode.name, log); !fault.empty())
                return fault;
        }
        outputs += " --output " + output + (index == 0 ? " --primary" : "") + " --mode " + monitor.modes.front().name + " --pos " +
                   place(monitor.x, monitor.y);
    }
    for (const std::string& arguments : {outputs, std::string("--query")})
        if (std::string fault = xrandr(server, arguments, log); !fault.empty())
            return fault;
    return read_screen_size(server, log);
}

std::string set_dummy_mode(XServer& server, int output, const DummyMode& mode, int x, int y, const std::string& log)
{
    if (std::string fault = xrandr(server, "--output " + output_name(output) + " --mode " + mode.name + " --pos " + place(x, y), log);
        !fault.empty())
        return fault;
    return read_screen_size(server, log);
}
