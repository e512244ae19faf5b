// The earlier build is taken as it is: the benchmarks run it with the same arguments and environment.
#include "bench/compared_programs.h"
#include <cstdlib>

std::vector<ComparedProgram> compared_programs()
{
    std::vector<ComparedProgram> programs = {{"", ATTRACTOR_BIN}};
    const char* before = std::getenv("ATTRACTOR_BEFORE");
    if (before != nullptr && *before != '\0')
        programs.push_back({"before", before});
    return programs;
}

std::string compared_name(const std::string& name, const ComparedProgram& program)
{
    return program.label.empty() ? name : name + "/" + program.label;
}
