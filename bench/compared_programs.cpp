// The earlier build is taken as it is: the benchmarks run it with the same arguments and environment.
#include "bench/compared_programs.h"
#include <cstdlib>

std::vector<ComparedProgram> compared_programs()
{
    return compared_programs(ATTRACTOR_BIN, "ATTRACTOR_BEFORE");
}

std::vector<ComparedProgram> compared_programs(const std::string& built, const char* before_variable)
{
    std::vector<ComparedProgram> programs = {{"", built}};
    const char* before = std::getenv(before_variable);
    if (before != nullptr && *before != '\0')
        programs.push_back({"before", before});
    return programs;
}

std::string compared_name(const std::string& name, const ComparedProgram& program)
{
    return program.label.empty() ? name : name + "/" + program.label;
}
