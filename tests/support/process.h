// Running the built program end to end from tests: bash command lines, their exit status and output files.
#pragma once
#include <string>

// A fresh temporary folder, removed when the object goes.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The command's exit status, or 128 + the signal that ended it.
int run_bash(const std::string& command);
bool have_command(const std::string& name);
std::string read_file(const std::string& path);
// What `command`, run by /bin/sh, writes on its standard output.
std::string command_output(const std::string& command);
// Without the line ends and spaces a command's output finishes with.
std::string trimmed(std::string text);
// libfaketime's FAKETIME (in UTC) for a clock frozen at a time whose low 16 bits are `seed`.
std::string frozen_stamp(int seed);
// Runs `command` under libfaketime with the clock frozen at a time whose low 16 bits are `seed`; the command
// is the process itself (tests/support/with-clock), so signals sent to it reach the program.
std::string frozen_clock(int seed, const std::string& command);
// The same with the script that does it (tests/support/with-clock) at `with_clock`, a copy of it.
std::string frozen_clock(int seed, const std::string& command, const std::string& with_clock);
// Where the script is.
std::string with_clock_script();
