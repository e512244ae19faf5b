// ATTRACT.COM: the animation on the PC's own display, keyboard and clock. Start-up (startup.S) has
// already checked the processor and set up the data segment; without a VGA the program refuses as
// start-up does, in one line and with exit code 1, before it touches the display. A break typed during
// the run ends it as a key does, back in text mode.
#include <stdint.h>
#include "animation/animation.h"
#include "platform/dos/break_keys.h"
#include "platform/dos/vga_present.h"

namespace {

constexpr uint16_t PRINT_STRING = 0x0900;  // AH = 09h: DS:DX, up to a '$'
constexpr char NO_VGA[] = "attractor: needs a VGA display\r\n$";

}  // namespace

int main()
{
    if (!vga_present()) {
        uint16_t ax = PRINT_STRING;
        asm volatile("int $0x21" : "+a"(ax) : "d"(NO_VGA) : "cc", "memory");
        return 1;
    }
    take_break_keys();
    run_animation();
    give_back_break_keys();
    return 0;
}
