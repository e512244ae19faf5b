// The seat: no pointer over the window, and a key pressed in it ends the run. A compositor without a
// seat has neither; standard input still ends the run then.
#pragma once
#include <stdint.h>
#include <wayland-client.h>

void add_seat(wl_registry* registry, uint32_t name, uint32_t version);
// False when the global `name` is not the seat in use.
bool remove_seat(uint32_t name);
// A key other than a lone modifier or lock key went down while the window had the keyboard.
bool key_pressed();
// Safe to call again.
void destroy_input();
