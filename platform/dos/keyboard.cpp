// The keyboard on a PC: DOS's standard-input status, which answers without reading the character, and
// a break (Ctrl-C, Ctrl-Break), which DOS takes out of the input and the break handler notes instead.
#include <stdint.h>
#include "platform/dos/break_keys.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t INPUT_STATUS = 0x0B00;  // AH = 0Bh
constexpr uint8_t CHARACTER_WAITING = 0xFF;

}  // namespace

bool key_waiting()
{
    uint16_t ax = INPUT_STATUS;
    asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
    return static_cast<uint8_t>(ax) == CHARACTER_WAITING || break_typed();
}
