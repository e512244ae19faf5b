// Which key presses end the run on Wayland, told by their evdev codes: any key that would put a
// character in a PC's keyboard buffer, so any but a lone modifier or lock key.
#pragma once
#include <cstdint>

// False for Shift, Control, Alt, AltGr (right Alt), Super, Caps Lock, Num Lock and Scroll Lock.
bool key_ends_the_run(uint32_t evdev_code);
