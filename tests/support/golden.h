// Reads the independent model's traces: per-frame lines and the start-up state, one file each per seed.
#pragma once
#include <map>
#include <string>
#include <vector>

// frame number -> the whole line as the model printed it.
std::map<int, std::string> read_trace(const std::string& dir, int seed);
std::vector<std::string> read_init(const std::string& dir, int seed);
// A trace line's frame CRC-32 as it prints it (eight hex digits), or empty.
std::string trace_crc(const std::string& line);
// The seeds the folder has traces for (empty when the folder is missing).
std::vector<int> golden_seeds(const std::string& dir);
