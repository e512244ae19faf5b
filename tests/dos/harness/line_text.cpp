// The pieces of a line of output, appended where the line so far ends.
#include "tests/dos/harness/harness.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

}  // namespace

char* put_text(char* end, const char* text)
{
    while (*text != '\0')
        *end++ = *text++;
    return end;
}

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

char* put_hex8(char* end, uint32_t value)
{
    for (int shift = 28; shift >= 0; shift -= 4)
        *end++ = HEX_DIGITS[(value >> shift) & 0xFu];
    return end;
}
