// The keyboard on Windows: a key pressed in the windows, or one waiting on standard input, which is never
// read, so it stays for whatever runs next.
#include "platform/platform.h"
#include "platform/shared/frame_display.h"
#include "platform/windows/standard_input.h"

bool key_waiting()
{
    if (display_in_use()->ended())
        return true;
    return input_waiting();
}
