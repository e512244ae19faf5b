// The clock in the browser: the calendar time from Date.now, in whole seconds since 1970.
#include <emscripten.h>
#include "platform/platform.h"

EM_JS(int, calendar_seconds_low_bits, (), {
    return Math.floor(Date.now() / 1000) & 0xFFFF;
});

uint16_t clock_seconds()
{
    return static_cast<uint16_t>(calendar_seconds_low_bits());
}
