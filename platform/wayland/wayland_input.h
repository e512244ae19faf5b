// The seat: no pointer over the program's surfaces (unless shown), and what was done on them: keys
// pressed, buttons, touches and the pointer's movement. A compositor without a seat has none of these;
// standard input and signals still end the run then.
#pragma once
#include <stdint.h>
#include <wayland-client.h>

void add_seat(wl_registry* registry, uint32_t name, uint32_t version);
// False when the global `name` is not the seat in use.
bool remove_seat(uint32_t name);
// A key other than a lone modifier or lock key went down while the window had the keyboard.
bool key_pressed();
// Any key went down, a lone modifier included.
bool any_key_pressed();

// How many times the keyboard has left one of the program's surfaces (not one the program destroyed
// itself) since the seat's keyboard came; 0 again while the seat has none, since a keyboard unplugged
// is no leaving.
unsigned keyboard_leaves();

// How far the pointer may move from where it first entered before it counts as moved: a jitter of the
// mouse on the desk does not.
constexpr int POINTER_JITTER_PIXELS = 8;

// A button went down, a touch began, or the pointer moved more than POINTER_JITTER_PIXELS (logical
// pixels) from where it first entered, or on to another of the program's surfaces.
bool pointer_or_touch_acted();
// The compositor's pointer is kept over the surfaces (a wallpaper's desktop needs it), not hidden.
void show_pointer();
// Safe to call again; forgets what was done.
void destroy_input();
