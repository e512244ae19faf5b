// Read from /proc/PID (the mapped size, the descriptors, the state) and set with prlimit.
#include "tests/support/held_limits.h"
#include <signal.h>
#include <unistd.h>
#include <filesystem>
#include <sstream>
#include "tests/support/process.h"

namespace {

// Room for the heap to grow a little, less than the smallest pair of buffers the tests' outputs need
// (800 x 600 pixels of 16 bits, 1875 KiB).
constexpr long HEADROOM_KIB = 1024;
// Less than any buffer of the tests' outputs; as ulimit -f counts, in KiB.
constexpr long FILE_SIZE_KIB = 1000;
// Standard input, output and error: lower than the descriptors any client holds once connected.
constexpr long DESCRIPTORS = 3;
constexpr long BYTES_PER_KIB = 1024;

// A field of /proc/PID/status in kB ("VmSize"), or -1.
long status_kib(int pid, const std::string& field)
{
    std::istringstream lines(read_file("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

}  // namespace

const char* limit_name(Limit limit)
{
    switch (limit) {
    case Limit::address_space: return "AddressSpace";
    case Limit::descriptors: return "Descriptors";
    case Limit::file_size: return "FileSize";
    }
    return "";
}

Held::Held(int held_pid) : pid(held_pid)
{
    kill(pid, SIGSTOP);
}

Held::~Held()
{
    kill(pid, SIGCONT);
}

bool waits_on_a_socket(int pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    // The state follows the name, which is in parentheses and may hold spaces.
    const std::string stat = read_file(folder + "/stat");
    const size_t after_name = stat.rfind(')');
    if (after_name == std::string::npos || stat.compare(after_name, 3, ") S") != 0)
        return false;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/fd", ignored))
        if (std::filesystem::read_symlink(entry.path(), ignored).string().rfind("socket:", 0) == 0)
            return true;
    return false;
}

long set_limit(int pid, Limit limit, const std::string& user_switch)
{
    long value = -1;
    std::string option;
    switch (limit) {
    case Limit::address_space:
        value = status_kib(pid, "VmSize");
        if (value < 0)
            return -1;
        value += HEADROOM_KIB;
        option = "--as=" + std::to_string(value * BYTES_PER_KIB);
        break;
    case Limit::descriptors:
        value = DESCRIPTORS;
        option = "--nofile=" + std::to_string(value);
        break;
    case Limit::file_size:
        value = FILE_SIZE_KIB;
        option = "--fsize=" + std::to_string(value * BYTES_PER_KIB);
        break;
    }
    return run_bash(user_switch + "prlimit --pid " + std::to_string(pid) + " " + option) == 0 ? value : -1;
}

std::string refusal(Limit limit, long value)
{
    switch (limit) {
    case Limit::address_space: return "Cannot allocate memory (address space at most " + std::to_string(value) + " KiB, ulimit -v)";
    case Limit::descriptors: return "Too many open files (at most " + std::to_string(value) + ", ulimit -n)";
    case Limit::file_size: return "File too large (at most " + std::to_string(value) + " KiB a file, ulimit -f)";
    }
    return "";
}
