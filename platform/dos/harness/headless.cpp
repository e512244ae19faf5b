// The seam without a display: each computed frame is printed as "frame N crc32 XXXXXXXX" (the buffer
// as drawn, before the animation clears it), the clock answers the seed, and a key is reported waiting
// once the frames asked for have been presented. The two mode changes print a line each, so the
// output also shows that the run started and ended through them.
#include "animation/frame_buffer.h"
#include "platform/dos/harness/crc32.h"
#include "platform/dos/harness/harness.h"
#include "platform/platform.h"

HarnessRun harness_run;

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void write_text(const char* text)
{
    unsigned length = 0;
    while (text[length] != '\0')
        ++length;
    write_stdout(text, length);
}

// Appends the decimal digits of value at end; returns the new end.
char* put_decimal(char* end, uint32_t value)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *end++ = digits[--count];
    return end;
}

char* put_text(char* end, const char* text)
{
    while (*text != '\0')
        *end++ = *text++;
    return end;
}

char* put_hex8(char* end, uint32_t value)
{
    for (int shift = 28; shift >= 0; shift -= 4)
        *end++ = HEX_DIGITS[(value >> shift) & 0xFu];
    return end;
}

}  // namespace

void enter_graphics_mode()
{
    write_text("graphics mode\r\n");
}

void restore_text_mode()
{
    write_text("text mode\r\n");
}

void present_frame(const FrameBuffer& frame)
{
    if (!harness_run.blank_shown) {
        harness_run.blank_shown = true;
        return;
    }
    ++harness_run.presented;
    char line[48];
    char* end = put_text(line, "frame ");
    end = put_decimal(end, harness_run.presented);
    end = put_text(end, " crc32 ");
    end = put_hex8(end, crc32(frame.bytes, FRAME_BYTES));
    end = put_text(end, "\r\n");
    write_stdout(line, static_cast<unsigned>(end - line));
}

bool key_waiting()
{
    return harness_run.presented >= harness_run.frames;
}

uint16_t clock_seconds()
{
    return harness_run.seed;
}
