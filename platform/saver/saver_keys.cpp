// The saver's end of a run is its display's alone: standard input is no keyboard of a screen saver's.
#include "platform/platform.h"
#include "platform/shared/frame_display.h"

bool key_waiting()
{
    return display_in_use()->ended();
}
