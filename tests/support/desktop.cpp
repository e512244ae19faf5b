// Xvfb or Xorg started on a display number locked as X servers lock theirs (a file /tmp/.X<N>-lock naming
// a live process, here this one), in a range far above where -displayfd (from 0), xvfb-run -a (from 99)
// and wlroots' Xwayland (0 to 32) look; told by -displayfd when it accepts clients. The lock outlives the
// server until the object goes. The program runs in a bash subshell that execs it; ffmpeg's x11grab takes
// screenshots.
#include "tests/support/desktop.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

constexpr double POLL_SECONDS = 0.02;
constexpr int SERVER_NICENESS = -10;
constexpr double CHILD_STOP_SECONDS = 5;
constexpr int FIRST_DISPLAY = 1000, DISPLAYS = 1000;
constexpr int SERVER_STARTS = 5;  // servers that end at once, each on another number, before the start is given up

}  // namespace

double cpu_seconds(int pid)
{
    // Fields 14 and 15 of /proc/PID/stat, user and system time in clock ticks; the name (field 2)
    // is in parentheses and may hold spaces, so counting starts after its closing one.
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t after_name = stat.rfind(')');
    if (after_name == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(after_name + 2));
    std::string field;
    long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stol(field);
        if (number == 15)
            system = std::stol(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

CpuShares cpu_shares(int program, int server, double seconds)
{
    const double program_before = cpu_seconds(program), server_before = cpu_seconds(server);
    const double start = monotonic_seconds();
    sleep_seconds(seconds);
    const double wall = monotonic_seconds() - start;
    return {(cpu_seconds(program) - program_before) / wall, (cpu_seconds(server) - server_before) / wall, wall};
}

namespace {

// A number field of /proc/PID/status, or -1.
long status_field(int pid, const std::string& name)
{
    const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("\n" + name + ":");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + name.size() + 2);
}

}  // namespace

std::optional<int> end_with_keys(const Background& program, const std::function<void()>& press, double seconds)
{
    constexpr double BETWEEN_PRESSES_SECONDS = 0.2;
    const double deadline = monotonic_seconds() + seconds;
    while (monotonic_seconds() < deadline) {
        press();
        if (const std::optional<int> status = program.wait_for_exit(BETWEEN_PRESSES_SECONDS))
            return status;
    }
    return program.wait_for_exit(0);
}

long resident_kilobytes(int pid)
{
    return status_field(pid, "VmRSS");
}

int thread_count(int pid)
{
    return static_cast<int>(status_field(pid, "Threads"));
}

std::optional<SettledResident> settled_resident(Background& program)
{
    constexpr double ANIMATED_SECONDS = 20, SETTLED_SECONDS = 5, RESIDENT_POLL_SECONDS = 0.5;
    const double started = monotonic_seconds(), latest = started + ANIMATED_SECONDS + deadline_seconds();
    double grown = started;
    long most = resident_kilobytes(program.pid());
    for (double now = started; now < latest && !(now - started >= ANIMATED_SECONDS && now - grown >= SETTLED_SECONDS);
         now = monotonic_seconds()) {
        if (program.wait_for_exit(RESIDENT_POLL_SECONDS))
            return std::nullopt;
        const long resident = resident_kilobytes(program.pid());
        if (resident > most) {
            most = resident;
            grown = monotonic_seconds();
        }
    }
    return SettledResident{most, monotonic_seconds() - grown};
}

namespace {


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

}  // namespace

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

int start_child(const std::vector<std::string>& arguments, const std::string& log, const std::string& descriptor_3)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0)
            _exit(127);
        if (!descriptor_3.empty()) {
            const int third = open(descriptor_3.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (third < 0)
                _exit(127);
            dup2(third, 3);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

namespace {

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

}  // namespace

namespace {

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

// A child that has ended stays a zombie until it is reaped, and a zombie still answers kill -0: so
// the wait is for waitpid, with a deadline.
void stop_child(int pid, int signal_number)
{
    if (pid <= 0)
        return;
    kill(pid, signal_number);
    const double deadline = monotonic_seconds() + CHILD_STOP_SECONDS;
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (monotonic_seconds() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        sleep_seconds(POLL_SECONDS);
    }
}

void XServer::stop()
{
    stop_child(pid, SIGTERM);
    pid = 0;
}

namespace {

// Each command's files are its own, as each server's are.
std::string next_background_name(const TempDir& dir)
{
    static int commands = 0;
    return dir.path + "/background-" + std::to_string(++commands);
}

}  // namespace

Background::Background(const std::string& command, const TempDir& dir)
{
    const std::string name = next_background_name(dir);
    status_file = name + "-status";
    pid_file = name + "-pid";
    run_bash("{ ( echo $BASHPID > " + pid_file + ".part; mv " + pid_file + ".part " + pid_file + "; exec " + command +
             " ); echo $? > " + status_file + ".part; mv " + status_file + ".part " + status_file + "; } &");
}

Background::~Background()
{
    if (!wait_for_exit(0)) {
        kill(pid(), SIGKILL);
        wait_for_exit(10);
    }
}

int Background::pid() const
{
    wait_until([this] { return !read_file(pid_file).empty(); });
    return std::atoi(read_file(pid_file).c_str());
}

std::optional<int> Background::wait_for_exit(double seconds) const
{
    const double deadline = monotonic_seconds() + seconds;
    for (;;) {
        const std::string status = read_file(status_file);
        if (!status.empty())
            return std::atoi(status.c_str());
        if (monotonic_seconds() >= deadline)
            return std::nullopt;
        sleep_seconds(POLL_SECONDS);
    }
}

std::string window_id(const XServer& server, const std::string& name)
{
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

bool wait_for_window_manager(const XServer& server)
{
    return wait_until([&] {
        return command_output("DISPLAY=" + server.display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>&1").find("window id") != std::string::npos;
    });
}

// ss -xpn gives a line a socket: its kind, state, two queues, its own address and inode, its peer's
// address and inode, and the processes holding it. The server's end of a connection has the address
// the client connected to.
bool connected_to(int pid, const std::string& path)
{
    std::istringstream lines(command_output("ss -xpn 2>/dev/null"));
    std::map<std::string, std::string> address_of;
    std::vector<std::string> peers;
    const std::string holder = "pid=" + std::to_string(pid) + ",";
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, state, received, sent, address, inode, peer_address, peer;
        if (!(fields >> kind >> state >> received >> sent >> address >> inode >> peer_address >> peer))
            continue;
        address_of[inode] = address;
        if (line.find(holder) != std::string::npos)
            peers.push_back(peer);
    }
    return std::any_of(peers.begin(), peers.end(), [&](const std::string& peer) {
        const auto found = address_of.find(peer);
        return found != address_of.end() && found->second == path;
    });
}

std::vector<unsigned char> screenshot(const XServer& server, const TempDir& dir)
{
    const std::string file = dir.path + "/screen.rgb";
    std::remove(file.c_str());
    run_bash("ffmpeg -nostdin -v error -y -f x11grab -video_size " + std::to_string(server.width) + "x" +
             std::to_string(server.height) + " -i " + server.display + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + file);
    const std::string bytes = read_file(file);
    return {bytes.begin(), bytes.end()};
}
