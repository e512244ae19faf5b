// The surface's pixels: two buffers at the device resolution in one memory file shared with the
// compositor, each keeping the frame it shows, so that drawing a frame into one flips only the cells that
// differ from that frame (platform/screen_changes.h).
#pragma once
#include <wayland-client.h>
#include "animation/frame_buffer.h"
#include "platform/screen_changes.h"
#include "platform/wayland/pixel_flips.h"

// Black buffers of width x height device pixels in `format` in place of the old ones; false, with none,
// when the memory cannot be had.
bool make_shm_buffers(wl_shm* shm, PixelFormat format, int width, int height);
bool shm_buffers_are(int width, int height);
// One buffer is not held by the compositor.
bool shm_buffer_free();
// Draws `frame` into a free buffer, which the compositor holds from now until it releases it.
wl_buffer* draw_shm_buffer(const FrameBuffer& frame);
// Where the frame lies in the buffers.
const ScreenLayout& shm_layout();
// Safe to call again.
void destroy_shm_buffers();
