// The display combination code, read from the video BIOS.
#include "platform/dos/vga_present.h"
#include <stdint.h>

namespace {

constexpr uint16_t READ_DISPLAY_COMBINATION = 0x1A00;
constexpr uint8_t FUNCTION_SUPPORTED = 0x1A;
constexpr uint8_t VGA_MONOCHROME = 0x07;
constexpr uint8_t VGA_COLOUR = 0x08;

}  // namespace

bool vga_present()
{
    uint16_t ax = READ_DISPLAY_COMBINATION;
    uint16_t bx = 0;
    // BL is the active display's code, BH the alternate's.
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx) : : "cc");
    const auto active = static_cast<uint8_t>(bx);
    return static_cast<uint8_t>(ax) == FUNCTION_SUPPORTED && (active == VGA_COLOUR || active == VGA_MONOCHROME);
}
