// The handler lives in the code segment with its flag, since it runs with whatever DS the interrupted
// code or DOS had: it sets the flag through CS and returns with IRET, which tells DOS to go on (the
// status check that saw the break is run again, and the break is noted here instead).
#include <stdint.h>
#include "platform/dos/break_keys.h"

asm(".pushsection .text\n"
    "break_handler:\n"
    "    movb $1, %cs:break_flag\n"
    "    iret\n"
    "break_flag:\n"
    "    .byte 0\n"
    ".popsection\n");

namespace {

constexpr uint8_t DOS_BREAK = 0x23;
constexpr uint8_t BIOS_BREAK = 0x1B;

InterruptVector saved_dos_break, saved_bios_break;

void set_vector(uint8_t number, InterruptVector vector)
{
    // AH = 25h: DS:DX becomes the vector.
    asm volatile("pushw %%ds\n\t"
                 "movw %w[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | number)), "d"(vector.offset), [segment] "r"(vector.segment)
                 : "cc", "memory");
}

InterruptVector break_handler_vector()
{
    uint16_t offset = 0;
    uint16_t segment = 0;
    asm("movw $break_handler, %w0\n\t"
        "movw %%cs, %w1"
        : "=r"(offset), "=r"(segment));
    return {offset, segment};
}

}  // namespace

void take_break_keys()
{
    saved_dos_break = interrupt_vector(DOS_BREAK);
    saved_bios_break = interrupt_vector(BIOS_BREAK);
    set_vector(DOS_BREAK, break_handler_vector());
    set_vector(BIOS_BREAK, break_handler_vector());
}

void give_back_break_keys()
{
    set_vector(BIOS_BREAK, saved_bios_break);
    set_vector(DOS_BREAK, saved_dos_break);
}

bool break_typed()
{
    uint8_t flag = 0;
    asm volatile("movb %%cs:break_flag, %0" : "=q"(flag) : : "memory");
    return flag != 0;
}

InterruptVector interrupt_vector(uint8_t number)
{
    uint16_t offset = 0;
    uint16_t segment = 0;
    // AH = 35h: ES:BX is the vector; ES is the data segment everywhere else, so it is put back.
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %w1\n\t"
                 "popw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(static_cast<uint16_t>(0x3500 | number))
                 : "cc", "memory");
    return {offset, segment};
}
