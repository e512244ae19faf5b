// The seam without a display: each computed frame is printed as "frame N crc32 XXXXXXXX" (the buffer
// as drawn, before the animation clears it), the clock answers the seed, and a key is reported waiting
// once the frames asked for have been presented. The two mode changes print a line each, so the
// output also shows that the run started and ended through them.
#include "animation/frame_buffer.h"
#include "platform/platform.h"
#include "tests/dos/harness/crc32.h"
#include "tests/dos/harness/harness.h"

HarnessRun harness_run;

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
