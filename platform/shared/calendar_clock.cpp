// The clock on Linux and Windows: the C library's calendar time.
#include <ctime>
#include "platform/platform.h"

uint16_t clock_seconds()
{
    return static_cast<uint16_t>(std::time(nullptr));
}
