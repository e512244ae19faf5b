// Xvfb or Xorg started with -displayfd (it writes the display number it took once it accepts clients), the
// program in a bash subshell that execs it, and ffmpeg's x11grab for screenshots.
#include "tests/support/desktop.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

constexpr double POLL_SECONDS = 0.02;
constexpr double CHILD_STOP_SECONDS = 5;

}  // namespace

double monotonic_seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void sleep_seconds(double seconds)
{
    const double whole = std::floor(seconds);
    const timespec pause = {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    nanosleep(&pause, nullptr);
}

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

XServer::XServer(int screen_width, int screen_height, const TempDir& dir, bool authorized_only, int depth)
    : width(screen_width), height(screen_height)
{
    const std::string name = next_server_name(dir, "xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // -noreset: otherwise the server resets each time its last client leaves (an xdotool poll before the
    // program has connected), and a program connecting just then is turned away.
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (authorized_only) {
        arguments.push_back("-auth");
        arguments.push_back(make_cookie_file(name + "-cookies"));
    }
    start(arguments, name);
}

XServer::XServer(DummyXorg, int screen_width, int screen_height, const TempDir& dir)
    : width(screen_width), height(screen_height)
{
    const std::string name = next_server_name(dir, "xorg");
    const std::string config = name + ".conf", config_dir = name + "-conf.d";
    std::ofstream(config) << dummy_xorg_config(width, height);
    std::filesystem::create_directory(config_dir);
    start({"Xorg", "-displayfd", "3", "-config", config, "-configdir", config_dir, "-logfile", name + "-xorg.log", "-nolisten", "tcp",
           "-noreset", "-novtswitch"},
          name);
}

void XServer::start(const std::vector<std::string>& arguments, const std::string& name)
{
    const std::string number_file = name + "-display";
    log = name + "-log";
    pid = start_child(arguments, log, number_file);
    const double deadline = monotonic_seconds() + 10;
    while (monotonic_seconds() < deadline) {
        const std::string number = read_file(number_file);
        if (!number.empty() && number.back() == '\n') {
            display = std::string(":") + trimmed(number);
            return;
        }
        sleep_seconds(POLL_SECONDS);
    }
}

XServer::~XServer()
{
    stop();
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
    const double deadline = monotonic_seconds() + 10;
    while (read_file(pid_file).empty() && monotonic_seconds() < deadline)
        sleep_seconds(POLL_SECONDS);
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

std::vector<unsigned char> screenshot(const XServer& server, const TempDir& dir)
{
    const std::string file = dir.path + "/screen.rgb";
    std::remove(file.c_str());
    run_bash("ffmpeg -nostdin -v error -y -f x11grab -video_size " + std::to_string(server.width) + "x" +
             std::to_string(server.height) + " -i " + server.display + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + file);
    const std::string bytes = read_file(file);
    return {bytes.begin(), bytes.end()};
}
