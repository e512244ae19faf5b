// The compositor's outputs: each one's scale and current mode, and which of them the surface is on,
// so that the surface is drawn at the device resolution of the densest output it shows on.
#pragma once
#include <stdint.h>
#include <wayland-client.h>

void add_output(wl_registry* registry, uint32_t name, uint32_t version);
// False when the global `name` is no output.
bool remove_output(uint32_t name);
// The surface's wl_surface.enter and leave.
void surface_entered(wl_output* output, bool entered);
// The largest scale of the outputs the surface is on; before it is on any, of all outputs; 1 without.
int output_scale();
// The logical size of the output the surface is on (else the first), for a compositor that leaves the
// size to the client; false when no output has told its mode.
bool output_logical_size(int& width, int& height);
// Safe to call again.
void destroy_outputs();
