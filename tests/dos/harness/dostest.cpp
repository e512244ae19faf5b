// DOSTEST.COM SEED FRAMES: the animation's core with the headless platform, seeded with SEED
// (0..65535) and ended after FRAMES frames (1 or more), for holding the DOS build against the host's frames.
#include "animation/animation.h"
#include "tests/dos/harness/harness.h"

namespace {

constexpr unsigned TAIL_CAPACITY = 128;
constexpr uint32_t SEED_LIMIT = 65535;
constexpr uint32_t FRAMES_LIMIT = 1000000;
constexpr char USAGE[] = "usage: DOSTEST SEED FRAMES (SEED 0-65535, FRAMES 1-1000000)\r\n";

const char* skip_spaces(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

// Reads one decimal number no larger than limit; returns nullptr when there is none.
const char* read_number(const char* text, uint32_t limit, uint32_t& value)
{
    text = skip_spaces(text);
    if (*text < '0' || *text > '9')
        return nullptr;
    value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<uint32_t>(*text++ - '0');
        if (value > limit)
            return nullptr;
    }
    return text;
}

}  // namespace

int main()
{
    char tail[TAIL_CAPACITY];
    read_command_tail(tail, TAIL_CAPACITY);
    uint32_t seed = 0;
    uint32_t frames = 0;
    const char* rest = read_number(tail, SEED_LIMIT, seed);
    if (rest != nullptr)
        rest = read_number(rest, FRAMES_LIMIT, frames);
    if (rest == nullptr || *skip_spaces(rest) != '\0' || frames == 0) {
        write_stdout(USAGE, sizeof USAGE - 1);
        return 1;
    }
    harness_run.seed = static_cast<uint16_t>(seed);
    harness_run.frames = frames;
    run_animation();
    return 0;
}
