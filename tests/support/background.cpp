// The commands run in a bash subshell that execs them, so that the process whose id is written is the
// program's own; their exit status is written when they end, each file moved into place whole.
#include "tests/support/background.h"
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include "tests/support/deadline.h"

namespace {

constexpr double POLL_SECONDS = 0.02;
constexpr double CHILD_STOP_SECONDS = 5;

}  // namespace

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
