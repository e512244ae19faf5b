// The golden traces checked by a program of its own, so that the WebAssembly build of the core (run under
// node, where long double is 128-bit and done in software) is held to them frame by frame, not only the native one.
// Usage: golden_check GOLDEN_DIR. Prints one summary line per seed and every line that differs;
// exits 0 when all match, 1 when any differs or the folder has no traces (they are part of the repository).
#include <cstdio>
#include <memory>
#include "tests/support/golden.h"
#include "tests/support/reference.h"

namespace {

// Prints the lines that differ; returns how many did.
int compare_init(const std::string& dir, int seed)
{
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, static_cast<uint16_t>(seed));
    const std::vector<std::string> expected = read_init(dir, seed);
    const std::vector<std::string> actual = init_lines(*run);
    int differing = 0;
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        const std::string got = i < actual.size() ? actual[i] : "(none)";
        if (want != got) {
            std::printf("seed %d start-up\n  golden: %s\n  here:   %s\n", seed, want.c_str(), got.c_str());
            ++differing;
        }
    }
    return differing;
}

int compare_frames(const std::string& dir, int seed)
{
    const auto expected = read_trace(dir, seed);
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, static_cast<uint16_t>(seed));
    const int last = expected.empty() ? 0 : expected.rbegin()->first;
    int differing = 0;
    for (int frame = 1; frame <= last; ++frame) {
        const std::string line = trace_line(step(*run));
        const auto want = expected.find(frame);
        if (want != expected.end() && want->second != line) {
            std::printf("seed %d frame %d\n  golden: %s\n  here:   %s\n", seed, frame, want->second.c_str(), line.c_str());
            ++differing;
        }
    }
    std::printf("seed %d: %zu listed frames up to frame %d, %d differ\n", seed, expected.size(), last, differing);
    return differing;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: golden_check GOLDEN_DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<int> seeds = golden_seeds(dir);
    if (seeds.empty()) {
        std::printf("no golden traces in %s\n", dir.c_str());
        return 1;
    }
    std::printf("long double: %zu bytes, %d mantissa bits\n", sizeof(long double), __LDBL_MANT_DIG__);
    int differing = 0;
    for (int seed : seeds)
        differing += compare_init(dir, seed) + compare_frames(dir, seed);
    return differing == 0 ? 0 : 1;
}
