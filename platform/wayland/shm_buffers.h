// A surface's pixels: two buffers at the device resolution in one memory file shared with the
// compositor, each keeping the frame it shows, so that drawing a frame into one stores only the cells that
// differ from that frame (platform/shared/screen_changes.h). One set per surface: the window has one, the
// screen saver one for each output.
#pragma once
#include <stddef.h>
#include <stdint.h>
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

// Whether two buffers of width x height pixels in `format` fit in one wl_shm pool, whose size and
// offsets are 32-bit; for any size a compositor may ask.
bool shm_buffers_fit(PixelFormat format, int64_t width, int64_t height);
// Black buffers of width x height device pixels in `format`, a size that fits, in place of the old ones:
// 0, or with none the errno of what refused the memory (memfd_create, ftruncate, mmap).
int make_shm_buffers(ShmBuffers& set, wl_shm* shm, PixelFormat format, int width, int height);
// The system's words for `error` from make_shm_buffers, with the process's own limit where that is what
// refused ("Too many open files (at most 4, ulimit -n)").
void describe_shm_error(int error, char* text, size_t size);
bool shm_buffers_are(const ShmBuffers& set, int64_t width, int64_t height);
// One buffer is not held by the compositor.
bool shm_buffer_free(const ShmBuffers& set);
// Draws `frame` into a free buffer, which the compositor holds from now until it releases it.
wl_buffer* draw_shm_buffer(ShmBuffers& set, const FrameBuffer& frame);
// Safe to call again.
void destroy_shm_buffers(ShmBuffers& set);
