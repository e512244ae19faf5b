// Thin wrappers over bash, for tests that drive the real binary with real tools.
#include "tests/support/process.h"
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "attractor-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

int run_bash(const std::string& command)
{
    const int status = std::system(("bash -c " + quoted(command)).c_str());
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool have_command(const std::string& name)
{
    return run_bash("command -v " + name + " >/dev/null 2>&1") == 0;
}

std::string command_output(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[256];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    pclose(pipe);
    return output;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// `seed` seconds after 2026-01-27 00:00:00 UTC, which is 1769472000, a multiple of 65536.
std::string frozen_stamp(int seed)
{
    const long day_seconds = seed;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "2026-01-27 %02ld:%02ld:%02ld", day_seconds / 3600, day_seconds / 60 % 60, day_seconds % 60);
    return stamp;
}

namespace {

// A sanitized build must tolerate libfaketime preloaded ahead of its runtime; the caller's own sanitizer
// options (the window tests turn leak checking off) are kept.
constexpr char PRELOAD_TOLERATED[] = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 TZ=UTC ";

}  // namespace

std::string frozen_clock(int seed, const std::string& command)
{
    return frozen_clock(seed, command, WITH_CLOCK);
}

std::string frozen_clock(int seed, const std::string& command, const std::string& with_clock)
{
    return std::string(PRELOAD_TOLERATED) + with_clock + " '" + frozen_stamp(seed) + "' " + command;
}

std::string with_clock_script()
{
    return WITH_CLOCK;
}
