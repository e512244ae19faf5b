// Precision control is bits 8 and 9 of the x87 control word; 0b11 is the 64-bit mantissa. The Microsoft
// runtime's _controlfp refuses to change it on x64, so the word is set directly.
#include "platform/windows/full_precision.h"
#include <cstdint>

namespace {

constexpr uint16_t PRECISION_CONTROL = 0x0300;

}  // namespace

void use_full_precision()
{
    uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>(control | PRECISION_CONTROL);
    asm volatile("fldcw %0" : : "m"(control));
}
