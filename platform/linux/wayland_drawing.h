// Frames drawn into a Wayland surface by the program itself, where the compositor takes no GPU buffers:
// two shared-memory buffers of the window's size, each brought from the frame it last showed to the
// next by inverting only the changed pixels' cells (platform/screen_changes.h).
#pragma once
#include "animation/frame_buffer.h"

struct wl_display;
struct wl_surface;

// Whether the compositor takes buffers a GPU made (linux-dmabuf or wl_drm): without them OpenGL can
// only rasterise in software. Asked on a queue of its own, so SDL's events are left alone.
bool compositor_takes_gpu_buffers(wl_display* display);
// Draws into `surface` from now on; false when the compositor offers no shared memory.
bool start_wayland_drawing(wl_display* display, wl_surface* surface);
// Shows `frame` on a surface of width x height; a frame that finds both buffers still held by the
// compositor is left out, and the next one brings the picture up to date.
void wayland_draw(const FrameBuffer& frame, int width, int height);
void stop_wayland_drawing();
