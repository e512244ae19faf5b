// The display on a PC: the BIOS sets video mode 11h (640 x 480, two colours) and 03h (80 x 25 text),
// and each frame is copied whole into the mode-11h display memory at A000:0000.
#include <stdint.h>
#include "animation/frame_buffer.h"
#include "platform/platform.h"

namespace {

// AH = 00h (set video mode), AL = the mode.
constexpr uint16_t SET_MODE_11H = 0x0011;
constexpr uint16_t SET_MODE_03H = 0x0003;
constexpr uint16_t DISPLAY_SEGMENT = 0xA000;
constexpr uint16_t FRAME_DWORDS = FRAME_BYTES / 4;

void set_video_mode(uint16_t function_and_mode)
{
    // Some video BIOSes do not keep BX, CX, DX, SI or DI across a mode set.
    asm volatile("int $0x10" : "+a"(function_and_mode) : : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
}

}  // namespace

void enter_graphics_mode()
{
    set_video_mode(SET_MODE_11H);
}

void restore_text_mode()
{
    set_video_mode(SET_MODE_03H);
}

void present_frame(const FrameBuffer& frame)
{
    const uint8_t* source = frame.bytes;
    uint16_t destination = 0;
    uint16_t count = FRAME_DWORDS;
    // ES is the data segment everywhere else, so it is put back at once.
    asm volatile("pushw %%es\n\t"
                 "movw %w[segment], %%es\n\t"
                 "cld\n\t"
                 "rep movsl\n\t"
                 "popw %%es"
                 : "+S"(source), "+D"(destination), "+c"(count)
                 : [segment] "r"(DISPLAY_SEGMENT), "m"(frame)
                 : "cc");
}
