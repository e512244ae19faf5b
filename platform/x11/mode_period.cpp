// Pixels per refresh over pixels per second, in integers so that 60 and 59.94 Hz stay apart.
#include "platform/x11/mode_period.h"

namespace {

constexpr uint64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

}  // namespace

int64_t mode_period(uint64_t dot_clock_hz, unsigned h_total, unsigned v_total, bool interlaced, bool double_scanned)
{
    if (dot_clock_hz == 0 || h_total == 0 || v_total == 0)
        return 0;
    uint64_t dots = static_cast<uint64_t>(h_total) * v_total;
    if (double_scanned)
        dots *= 2;
    if (interlaced)
        dots /= 2;
    return static_cast<int64_t>(dots * NANOSECONDS_PER_SECOND / dot_clock_hz);
}
