// The Windows programs where users feel them, as far as Wine on a private Xvfb screen can show it: the CPU
// time attractor.exe's window and attractor.scr's /s take per second of animation, with the X server's and
// the Wine server's (which carries the window system's messages), and the program's resident memory.
// Wine's drawing path is not Windows', so these figures bound nothing on Windows itself.
// Usage: windows_figures [SECONDS]; prints a table; not part of `make test`.
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "tests/support/background.h"
#include "tests/support/cpu_and_memory.h"
#include "tests/support/deadline.h"
#include "tests/support/process.h"
#include "tests/support/wine.h"
#include "tests/support/x_server.h"

namespace {

const std::string BUILD = WINDOWS_BUILD_DIR;
constexpr double WARM_UP_SECONDS = 3;

// The Wine server of the prefix at `prefix`: the process named wineserver* started with it in WINEPREFIX.
int wineserver_of(const std::string& prefix)
{
    const std::string wanted = "WINEPREFIX=" + prefix;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (read_file("/proc/" + pid + "/comm").rfind("wineserver", 0) != 0)
            continue;
        const std::string environment = read_file("/proc/" + pid + "/environ");
        for (size_t at = 0; at < environment.size(); at = environment.find('\0', at) + 1) {
            if (environment.compare(at, wanted.size() + 1, wanted + '\0') == 0)
                return std::atoi(pid.c_str());
            if (environment.find('\0', at) == std::string::npos)
                break;
        }
    }
    return -1;
}

void measure(const char* what, const std::string& program, int width, int height, double seconds)
{
    TempDir dir;
    XServer server(width, height, dir);
    WinePrefix wine(server.display);
    if (!wine.skip_reason.empty()) {
        std::printf("| %s | %d x %d | %s |\n", what, width, height, wine.skip_reason.c_str());
        return;
    }
    run_bash("DISPLAY=" + server.display + " xdotool mousemove " + std::to_string(width / 2) + " " + std::to_string(height / 2));
    Background running(wine.command(program, server.display) + " < /dev/null > /dev/null 2>&1", dir);
    sleep_seconds(WARM_UP_SECONDS);
    const int wineserver = wineserver_of(wine.path);
    const double wine_before = cpu_seconds(wineserver);
    const CpuShares shares = cpu_shares(running.pid(), server.pid, seconds);
    const double wine_share = (cpu_seconds(wineserver) - wine_before) / shares.wall;
    std::printf("| %s | %d x %d | %.3f | %.3f | %.3f | %.3f | %ld KB |\n", what, width, height, shares.program, shares.server, wine_share,
                shares.program + shares.server + wine_share, resident_kilobytes(running.pid()));
    run_bash("DISPLAY=" + server.display + " xdotool key space");
    running.wait_for_exit(10);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    std::printf("| program | screen | program, CPU s/s | Xvfb, CPU s/s | wineserver, CPU s/s | together | program's resident memory |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        measure("attractor.exe", BUILD + "/attractor.exe", width, height, seconds);
        measure("attractor.scr /s", BUILD + "/attractor.scr /s", width, height, seconds);
    }
    return 0;
}
