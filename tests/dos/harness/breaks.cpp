// BREAKS.COM 23 | 1B: takes the break keys as ATTRACT.COM does, then calls the named interrupt as DOS
// (INT 23h, on a Ctrl-C it found) or the BIOS (INT 1Bh, on Ctrl-Break) would, and prints whether the
// break was noted as a key and whether both vectors were given back afterwards.
#include <stdint.h>
#include "platform/dos/break_keys.h"
#include "tests/dos/harness/harness.h"

namespace {

constexpr unsigned TAIL_CAPACITY = 16;
constexpr char USAGE[] = "usage: BREAKS 23|1B\r\n";

bool same_text(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool same_vector(InterruptVector a, InterruptVector b)
{
    return a.offset == b.offset && a.segment == b.segment;
}

}  // namespace

int main()
{
    char tail[TAIL_CAPACITY];
    read_command_tail(tail, TAIL_CAPACITY);
    const char* name = tail;
    while (*name == ' ')
        ++name;
    const bool dos_break = same_text(name, "23");
    if (!dos_break && !same_text(name, "1B")) {
        write_text(USAGE);
        return 1;
    }
    const InterruptVector dos_vector = interrupt_vector(0x23);
    const InterruptVector bios_vector = interrupt_vector(0x1B);
    take_break_keys();
    write_text(break_typed() ? "break noted before\r\n" : "no break yet\r\n");
    if (dos_break)
        asm volatile("int $0x23" : : : "memory");
    else
        asm volatile("int $0x1b" : : : "memory");
    write_text(break_typed() ? "break noted\r\n" : "break not noted\r\n");
    give_back_break_keys();
    const bool given_back = same_vector(interrupt_vector(0x23), dos_vector) && same_vector(interrupt_vector(0x1B), bios_vector);
    write_text(given_back ? "vectors given back\r\n" : "vectors not given back\r\n");
    return 0;
}
