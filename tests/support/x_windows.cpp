// xdotool finds the windows; ffmpeg's x11grab takes the screenshots.
#include "tests/support/x_windows.h"
#include <cstdio>
#include "tests/support/deadline.h"

namespace {

// Each helper runs a command-line tool against the server's display and turns its output into a
// value; wait_for_window asks window_id again and again, pausing this long between tries.
constexpr double POLL_SECONDS = 0.02;

}  // namespace

std::string window_id(const XServer& server, const std::string& name)
{
    // The name lands in a regular expression within single quotes; ^ and $ make it match the whole
    // title. Several matches give several lines.
    return trimmed(command_output("DISPLAY=" + server.display + " xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null"));
}

bool wait_for_window(const XServer& server, const std::string& name, double seconds)
{
    const double deadline = monotonic_seconds() + seconds;
    while (window_id(server, name).empty()) {
        if (monotonic_seconds() >= deadline)
            return false;
        sleep_seconds(POLL_SECONDS);
    }
    return true;
}

std::vector<unsigned char> screenshot(const XServer& server, const TempDir& dir)
{
    const std::string file = dir.path + "/screen.rgb";
    // With the last picture gone, a failed capture can't pass for a new one.
    std::remove(file.c_str());
    run_bash("ffmpeg -nostdin -v error -y -f x11grab -video_size " + std::to_string(server.width) + "x" +
             std::to_string(server.height) + " -i " + server.display + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + file);
    const std::string bytes = read_file(file);
    return {bytes.begin(), bytes.end()};
}
