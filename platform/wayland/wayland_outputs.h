// The compositor's outputs: each one's scale and current mode, and which of them the surface is on,
// so that the surface is drawn at the device resolution of the densest output it shows on.
#pragma once
#include <stdint.h>
#include <wayland-client.h>

// Outputs followed at once, in fixed slots (no heap while drawing): more than any desk has. Those that
// come while all are taken wait, in the order they came, and take the slots of outputs that go.
constexpr int MOST_OUTPUTS = 64;
// An output's name is kept whole up to 255 bytes, longer than any a compositor makes (connector names,
// or a nested compositor's); one longer still is kept to its first 255.
constexpr int OUTPUT_NAME_SIZE = 256;

void add_output(wl_registry* registry, uint32_t name, uint32_t version);
// False when the global `name` is no output.
bool remove_output(uint32_t name);
// Whether an output has come while every slot was taken, since the outputs were last destroyed.
bool outputs_beyond_slots();
// The surface's wl_surface.enter and leave.
void surface_entered(wl_output* output, bool entered);
// The largest scale of the outputs the surface is on; before it is on any, of all outputs; 1 without.
int output_scale();
// The logical size of the output the surface is on (else the first), for a compositor that leaves the
// size to the client; false when no output has told its mode.
bool output_logical_size(int& width, int& height);
// The output in `slot` (0 to MOST_OUTPUTS - 1), for a program with a surface on each: false for an
// empty slot or an output whose properties have not all come yet.
struct OutputView {
    wl_output* output;
    uint32_t global;   // its name in the registry, never reused while the program runs
    const char* name;  // the compositor's (HEADLESS-1, DP-2), empty before wl_output version 4
    int scale;
};
bool output_at(int slot, OutputView& view);
// The scale of `output`; 1 when it is gone.
int scale_of(wl_output* output);
// Safe to call again.
void destroy_outputs();
