// Reads the command tail from the program segment prefix, whose segment DOS reports (int 21h, 62h).
#include "tests/dos/harness/harness.h"

namespace {

constexpr uint16_t GET_PSP = 0x6200;
constexpr uint16_t TAIL_LENGTH_OFFSET = 0x80;
constexpr unsigned TAIL_BYTES = 128;

uint16_t psp_segment()
{
    uint16_t ax = GET_PSP;
    uint16_t bx;
    asm volatile("int $0x21" : "+a"(ax), "=b"(bx) : : "cc");
    return bx;
}

}  // namespace

void read_command_tail(char* text, unsigned capacity)
{
    unsigned char tail[TAIL_BYTES];
    uint16_t source = TAIL_LENGTH_OFFSET;
    unsigned char* destination = tail;
    uint16_t count = TAIL_BYTES;
    asm volatile("pushw %%ds\n\t"
                 "movw %w[segment], %%ds\n\t"
                 "cld\n\t"
                 "rep movsb\n\t"
                 "popw %%ds"
                 : "+S"(source), "+D"(destination), "+c"(count), "=m"(tail)
                 : [segment] "r"(psp_segment())
                 : "cc");
    unsigned length = tail[0] < TAIL_BYTES - 1 ? tail[0] : TAIL_BYTES - 1;
    if (length > capacity - 1)
        length = capacity - 1;
    for (unsigned i = 0; i < length; ++i)
        text[i] = static_cast<char>(tail[1 + i]);
    text[length] = '\0';
}
