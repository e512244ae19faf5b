// Runs DOSBox without a window on a configuration of its own: C: is the DOS build folder, D: a fresh
// temporary folder for what the programs write, and the [autoexec] commands given, then exit.
#pragma once
#include <string>
#include <vector>
#include "tests/support/process.h"

class DosboxSession {
public:
    // machine: DOSBox's [dosbox] machine setting, the PC's display adapter: "svga_s3" (DOSBox's own
    // default, a VGA), "vgaonly", "ega", "cga", "hercules", ... The emulated processor runs at full speed.
    explicit DosboxSession(const std::string& machine = "svga_s3");

    // Runs the commands (DOS command lines, C: current) and waits for DOSBox to end; false when it
    // did not end by itself within timeout_seconds.
    bool run(const std::vector<std::string>& commands, int timeout_seconds);
    // The lines of a file the programs wrote on D:, without their CR; empty when there is none.
    std::vector<std::string> lines_of(const std::string& dos_name) const;

private:
    std::string machine_;
    TempDir folder_;
};
