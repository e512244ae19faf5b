// A surface's pixels: two buffers at the device resolution in one memory file shared with the
// compositor, each keeping the frame it shows, so that drawing a frame into one flips only the cells that
// differ from that frame (platform/shared/screen_changes.h). One set per surface: the window has one, the
// screen saver one for each output.
#pragma once
#include <stddef.h>
#include <wayland-client.h>
#include "animation/frame_buffer.h"
#include "platform/shared/screen_changes.h"
#include "platform/wayland/pixel_flips.h"

struct ShmBuffer {
    wl_buffer* buffer;
    unsigned char* pixels;
    bool held;  // by the compositor, until it releases it
    FrameBuffer shown;
};

// Zero-initialised is none; a set must stay where it is while it has buffers (their listeners point into it).
struct ShmBuffers {
    static constexpr int COUNT = 2;
    ShmBuffer buffers[COUNT];
    void* memory;  // nullptr when there are none
    size_t memory_size;
    int width, height;
    PixelFormat pixel_format;
    size_t stride;
    ScreenLayout layout;  // where the frame lies in the buffers
};

// Black buffers of width x height device pixels in `format` in place of the old ones; false, with none,
// when the memory cannot be had.
bool make_shm_buffers(ShmBuffers& set, wl_shm* shm, PixelFormat format, int width, int height);
bool shm_buffers_are(const ShmBuffers& set, int width, int height);
// One buffer is not held by the compositor.
bool shm_buffer_free(const ShmBuffers& set);
// Draws `frame` into a free buffer, which the compositor holds from now until it releases it.
wl_buffer* draw_shm_buffer(ShmBuffers& set, const FrameBuffer& frame);
// Safe to call again.
void destroy_shm_buffers(ShmBuffers& set);
