// Xvfb or Xorg started on a display number locked as X servers lock theirs (a file /tmp/.X<N>-lock naming
// a live process, here this one), in a range far above where -displayfd (from 0), xvfb-run -a (from 99)
// and wlroots' Xwayland (0 to 32) look; told by -displayfd when it accepts clients. The lock outlives the
// server until the object goes.
#include "tests/support/x_server.h"
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include "tests/support/background.h"
#include "tests/support/deadline.h"

namespace {

constexpr int SERVER_NICENESS = -10;
constexpr int FIRST_DISPLAY = 1000, DISPLAYS = 1000;
constexpr int SERVER_STARTS = 5;  // servers that end at once, each on another number, before the start is given up

// A cookie file for the server; clients are given none of it.
std::string make_cookie_file(const std::string& name)
{
    std::random_device entropy;
    char cookie[33];
    for (int i = 0; i < 32; i += 8)
        std::snprintf(cookie + i, 9, "%08x", entropy());
    run_bash("xauth -q -f " + name + " add :0 MIT-MAGIC-COOKIE-1 " + cookie);
    return name;
}

// Files of their own per server: one test may start the next server before the last has gone.
std::string next_server_name(const TempDir& dir, const std::string& kind)
{
    static int servers = 0;
    return dir.path + "/" + kind + "-" + std::to_string(++servers);
}

// The dummy driver with room for two large monitors side by side; no input devices, so that the
// server takes none of the machine's own.
std::string dummy_xorg_config(int width, int height)
{
    std::ostringstream config;
    config << "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\nEndSection\n"
           << "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n  VertRefresh 5.0-200.0\nEndSection\n"
           << "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n  DefaultDepth 24\n"
           << "  SubSection \"Display\"\n    Depth 24\n    Virtual " << width << " " << height << "\n  EndSubSection\nEndSection\n"
           << "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n  Option \"AutoAddGPU\" \"false\"\n"
           << "  Option \"DontVTSwitch\" \"true\"\nEndSection\n";
    return config.str();
}

std::string lock_file(int number)
{
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

// The process a lock file names; 0 when it names none, as when it is still being written by a program
// that writes it in place.
int lock_holder(int number)
{
    return std::atoi(read_file(lock_file(number)).c_str());
}

bool gone(int pid)
{
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Takes `number` with a lock naming this process, written whole under another name first and linked into
// place, so that no one reads it half written; a lock whose process has gone is taken over, as X servers do.
bool lock_display(int number)
{
    const std::string part = "/tmp/.tX" + std::to_string(number) + "-lock." + std::to_string(getpid());
    char line[16];
    std::snprintf(line, sizeof line, "%10d\n", static_cast<int>(getpid()));
    std::ofstream(part) << line;
    bool taken = link(part.c_str(), lock_file(number).c_str()) == 0;
    if (!taken && gone(lock_holder(number))) {
        unlink(lock_file(number).c_str());
        taken = link(part.c_str(), lock_file(number).c_str()) == 0;
    }
    unlink(part.c_str());
    return taken;
}

void unlock_display(int number)
{
    if (lock_holder(number) == getpid())
        unlink(lock_file(number).c_str());
}

}  // namespace

XServer::XServer(int screen_width, int screen_height, const TempDir& dir, bool authorized_only, int depth)
    : width(screen_width), height(screen_height)
{
    const std::string name = next_server_name(dir, "xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // -noreset: otherwise the server resets each time its last client leaves (an xdotool poll before the
    // program has connected), and a program connecting just then is turned away.
    std::vector<std::string> arguments = {"-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (authorized_only) {
        arguments.push_back("-auth");
        arguments.push_back(make_cookie_file(name + "-cookies"));
    }
    start("Xvfb", arguments, name);
}

XServer::XServer(DummyXorg, int screen_width, int screen_height, const TempDir& dir)
    : width(screen_width), height(screen_height)
{
    const std::string name = next_server_name(dir, "xorg");
    const std::string config = name + ".conf", config_dir = name + "-conf.d";
    std::ofstream(config) << dummy_xorg_config(width, height);
    std::filesystem::create_directory(config_dir);
    start("Xorg", {"-config", config, "-configdir", config_dir, "-logfile", name + "-xorg.log", "-nolisten", "tcp", "-noreset", "-novtswitch"},
          name);
}

// A number this process has locked may still be served by a server that takes no lock (one started with
// -displayfd alone): that server keeps the next one from starting, and the next number is tried, a few
// times, since a server that cannot start at all ends at once on every number.
void XServer::start(const std::string& program, const std::vector<std::string>& arguments, const std::string& name)
{
    const std::string number_file = name + "-display";
    log = name + "-log";
    const int first = static_cast<int>(getpid()) % DISPLAYS;
    int starts = 0;
    for (int tried = 0; tried < DISPLAYS && starts < SERVER_STARTS; ++tried) {
        const int candidate = FIRST_DISPLAY + (first + tried) % DISPLAYS;
        if (!lock_display(candidate))
            continue;
        const std::string at = std::string(":").append(std::to_string(candidate));
        std::vector<std::string> command = {program, at, "-displayfd", "3"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid = start_child(command, log, number_file);
        ++starts;
        bool ended = false;
        const bool ready = wait_until([&] {
            ended = waitpid(pid, nullptr, WNOHANG) != 0;
            const std::string line = read_file(number_file);
            return ended || (!line.empty() && line.back() == '\n');
        });
        if (ready && !ended) {
            number = candidate;
            display = at;
            // The tests judge what a program sends; on a machine other tests load, a server left to share
            // the processor with them reads a client's shared memory late (Wine's pictures, which it hands
            // over without waiting for the server) and shows a picture the program has already moved on
            // from. Where the tests may (as root), the server comes before the load.
            setpriority(PRIO_PROCESS, static_cast<id_t>(pid), SERVER_NICENESS);
            return;
        }
        if (ended)
            pid = 0;  // reaped already
        else
            stop();
        unlock_display(candidate);
        if (!ended)
            return;  // it never came up: another number would not help
    }
}

XServer::~XServer()
{
    stop();
    if (number >= 0)
        unlock_display(number);
}

void XServer::stop()
{
    stop_child(pid, SIGTERM);
    pid = 0;
}
