// Runs DOSBox without a window on a configuration of its own: C: is the DOS build folder, D: a fresh
// temporary folder for what the programs write, and the [autoexec] commands given, then exit.
#pragma once
#include <string>
#include <vector>
#include "tests/support/process.h"

class DosboxSession {
public:
    // cycles: DOSBox's [cpu] cycles setting, "max" or a fixed count per millisecond.
    explicit DosboxSession(const std::string& cycles = "max");

    // Runs the commands (DOS command lines, C: current) and waits for DOSBox to end; false when it
    // did not end by itself within timeout_seconds.
    bool run(const std::vector<std::string>& commands, int timeout_seconds);
    // The lines of a file the programs wrote on D:, without their CR; empty when there is none.
    std::vector<std::string> lines_of(const std::string& dos_name) const;

private:
    std::string cycles_;
    TempDir folder_;
};
