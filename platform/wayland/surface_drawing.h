// Drawing frames on one Wayland surface, whatever its role (the window's toplevel, a layer surface on
// each output): its size in device pixels at integer and fractional scales, its shared-memory buffers,
// the damage of each commit, and the frame callback that paces it.
#pragma once
#include <stdint.h>
#include <wayland-client.h>
#include "animation/frame_buffer.h"
#include "platform/wayland/damage_rects.h"
#include "platform/wayland/shm_buffers.h"
#include "viewporter-client.h"

// Zero-initialised is a surface with nothing drawn; it must stay where it is while it has buffers or a
// frame callback (their listeners point into it).
struct DrawnSurface {
    wl_surface* surface;
    wp_viewport* viewport;  // with a fractional scale; may be null
    int width, height;      // logical, as the compositor configured them; 0 until then
    int preferred_scale;    // wp_fractional_scale_v1's, in 120ths; 0 until the compositor tells one
    int buffer_scale;       // as set on the surface; 0 counts as 1
    int destination_width, destination_height;  // the viewport's, as set
    wl_callback* frame_callback;                // the last commit's, until the compositor takes it
    ShmBuffers buffers;
    DamageHistory damage;
};

// 64-bit, as a compositor's sizes and scales may be any: the bound is checked before a buffer is made.
struct DeviceSize {
    int64_t width, height;
    int buffer_scale;
};

// At a fractional scale the buffer is the rounded device size and the viewport shows it on the logical
// size; at an integer one (`output_scale`, the output's) the buffer is a whole multiple of the logical size.
DeviceSize device_size(const DrawnSurface& drawn, int output_scale);
// The same for a surface of width x height logical pixels at `preferred_scale` (120ths; 0: none, or no
// viewport) or else at the integer `scale`.
DeviceSize scaled_size(int width, int height, int preferred_scale, int scale);
// Why no buffer in `format` can have `size` ("more than 32767 pixels across"); null when one can.
const char* beyond_buffers(const DeviceSize& size, PixelFormat format);
// Configured, the last frame taken, and a buffer to draw in: the old ones free, or new ones due.
bool ready_to_draw(const DrawnSurface& drawn, int output_scale);
// What kept a frame from being drawn: the buffers' device size, and the bound it passes or the errno of
// the memory refused.
struct DrawFault {
    DeviceSize size;
    const char* beyond;  // null when it is the memory
    int error;
};
// Draws `frame` (flipping what changed), damages what changed since the commit before and commits with a
// frame callback.
// False, drawing nothing, for a size no buffer can have or memory that cannot be had: every later frame
// would fail alike, so the caller ends the run (end_for_fault).
bool draw_surface(DrawnSurface& drawn, wl_shm* shm, PixelFormat format, int output_scale, const FrameBuffer& frame, DrawFault& fault);
// Ends the run with the one line for `fault` ("<program>: cannot make a 1920x1080 buffer for
// <surface>: Cannot allocate memory"), as platform/wayland/connection_loss.h ends it.
[[noreturn]] void end_for_fault(const DrawFault& fault, const char* program, const char* surface);
// The callback and buffers destroyed, the state zeroed but for the surface and viewport, which stay the
// caller's. Safe to call again.
void forget_drawing(DrawnSurface& drawn);
