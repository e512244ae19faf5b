// The programs a benchmark of the built program measures: the build's own, and an earlier build beside
// it when ATTRACTOR_BEFORE names one (`ATTRACTOR_BEFORE=/path/to/old/attractor build/attractor_bench`),
// so that before and after come from one run; the screen saver's likewise by ATTRACTOR_SAVER_BEFORE.
#pragma once
#include <string>
#include <vector>

struct ComparedProgram {
    std::string label;  // "" for the build's own, "before" for the earlier one
    std::string path;
};

std::vector<ComparedProgram> compared_programs();
// The same for another of the build's programs, `built`, and the variable naming its earlier build.
std::vector<ComparedProgram> compared_programs(const std::string& built, const char* before_variable);

// A benchmark's name for one of them: `name`, or `name/before`.
std::string compared_name(const std::string& name, const ComparedProgram& program);
