// Plain line reading; the comparison is done on whole formatted lines so that any field that differs shows.
#include "tests/support/golden.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

std::map<int, std::string> read_trace(const std::string& dir, int seed)
{
    std::map<int, std::string> lines;
    std::ifstream in(dir + "/trace-seed-" + std::to_string(seed) + ".txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        int frame = 0;
        if (words >> word >> frame && word == "frame")
            lines[frame] = line;
    }
    return lines;
}

std::vector<std::string> read_init(const std::string& dir, int seed)
{
    std::vector<std::string> lines;
    std::ifstream in(dir + "/init-seed-" + std::to_string(seed) + ".txt");
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string trace_crc(const std::string& line)
{
    const size_t at = line.rfind("crc32 ");
    return at == std::string::npos ? std::string() : line.substr(at + 6);
}

std::vector<int> golden_seeds(const std::string& dir)
{
    std::vector<int> seeds;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("trace-seed-", 0) == 0)
            seeds.push_back(std::stoi(name.substr(11)));
    }
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}
