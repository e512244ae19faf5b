// Ctrl-C and Ctrl-Break as keys: left to DOS, a break would end the program in graphics mode.
#pragma once
#include <stdint.h>

// Points INT 23h (DOS's break) and INT 1Bh (the BIOS's Ctrl-Break) at a handler that only notes the
// break, keeping the vectors found; give_back_break_keys puts them back (DOS itself restores only INT 23h).
void take_break_keys();
void give_back_break_keys();
// Whether a break was typed since take_break_keys.
bool break_typed();

// An interrupt vector as DOS reads it (INT 21h, 35h); the harness checks with it that both are given back.
struct InterruptVector {
    uint16_t offset, segment;
};
InterruptVector interrupt_vector(uint8_t number);
