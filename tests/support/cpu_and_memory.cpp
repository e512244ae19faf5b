// Read from /proc/PID/stat (the CPU times) and /proc/PID/status (the resident size, the threads, the
// wake-ups).
#include "tests/support/cpu_and_memory.h"
#include <unistd.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include "tests/support/deadline.h"
#include "tests/support/process.h"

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

long resident_kilobytes(int pid)
{
    return status_field(pid, "VmRSS");
}

int thread_count(int pid)
{
    return static_cast<int>(status_field(pid, "Threads"));
}

long wake_ups(int pid)
{
    return status_field(pid, "voluntary_ctxt_switches");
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
