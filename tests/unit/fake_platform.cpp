// The seam implemented for tests only; linked in place of a real platform.
#include "tests/unit/fake_platform.h"
#include "animation/frame_buffer.h"
#include "platform/platform.h"
#include "tests/support/crc32.h"

namespace {

fake::Script script;
fake::Record log;

}  // namespace

void fake::reset(const Script& s)
{
    script = s;
    log = {};
}

const fake::Record& fake::record()
{
    return log;
}

void enter_graphics_mode()
{
    log.calls += 'E';
}

void present_frame(const FrameBuffer& frame)
{
    log.calls += 'P';
    log.frames.push_back(crc32(frame.bytes, sizeof frame.bytes));
}

bool key_waiting()
{
    log.calls += 'K';
    // The blank frame is not counted: with key_after 2 the key waits from the third present on,
    // and with 0 not before the first, as -1 >= 0 is false.
    return static_cast<int>(log.frames.size()) - 1 >= script.key_after;
}

void restore_text_mode()
{
    log.calls += 'R';
}

uint16_t clock_seconds()
{
    // Tested before this call logs its own C, or even the first reading would return later_seed.
    const bool first = log.calls.find('C') == std::string::npos;
    log.calls += 'C';
    return first ? script.seed : script.later_seed;
}
