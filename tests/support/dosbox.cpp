// DOSBox is started through the shell with SDL's dummy video and audio drivers, under timeout(1).
#include "tests/support/dosbox.h"
#include <cstdlib>
#include <fstream>

DosboxSession::DosboxSession(const std::string& machine) : machine_(machine) {}

bool DosboxSession::run(const std::vector<std::string>& commands, int timeout_seconds)
{
    const std::string config = folder_.path + "/dosbox.conf";
    {
        std::ofstream out(config);
        out << "[dosbox]\nmachine=" << machine_ << "\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=max\n"
            << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n"
            << "mount c \"" << DOS_BUILD_DIR << "\"\nmount d \"" << folder_.path << "\"\nc:\n";
        for (const std::string& command : commands)
            out << command << "\n";
        out << "exit\n";
    }
    const std::string shell = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " + std::to_string(timeout_seconds) +
                              " dosbox -conf '" + config + "' >'" + folder_.path + "/dosbox.log' 2>&1";
    return std::system(shell.c_str()) == 0;
}

std::vector<std::string> DosboxSession::lines_of(const std::string& dos_name) const
{
    std::vector<std::string> lines;
    std::ifstream in(folder_.path + "/" + dos_name);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
