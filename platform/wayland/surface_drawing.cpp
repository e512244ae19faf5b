// wl_surface version 3 has buffer scales and version 4 damage in buffer pixels; before them the buffer
// is drawn at scale 1 and all of the surface is damaged.
#include "platform/wayland/surface_drawing.h"
#include "platform/wayland/logical_grid.h"
#include <cstdint>
#include <cstdio>
#include "platform/wayland/connection_loss.h"

namespace {

constexpr uint32_t BUFFER_SCALE_VERSION = 3;
constexpr uint32_t BUFFER_DAMAGE_VERSION = 4;
constexpr int64_t FRACTION_DENOMINATOR = 120;  // wp_fractional_scale_v1's scales are in 120ths
// No screen is wider: a compositor that asks for more leaves nothing to draw.
constexpr int64_t MOST_DEVICE_PIXELS_ACROSS = 32767;
constexpr const char* TOO_WIDE = "more than 32767 pixels across";
constexpr const char* TOO_NARROW = "less than one pixel across";
constexpr const char* BEYOND_POOL = "its two buffers would pass the 2147483647 bytes of a wl_shm pool";
constexpr size_t CAUSE_SIZE = 256;
constexpr size_t LINE_SIZE = 512;

void on_frame_done(void* data, wl_callback* callback, uint32_t)
{
    wl_callback_destroy(callback);
    static_cast<DrawnSurface*>(data)->frame_callback = nullptr;
}

const wl_callback_listener FRAME_LISTENER = {on_frame_done};

// Two ints multiplied are below 2^62: no overflow in 64 bits.
int64_t scaled(int logical, int preferred_scale)
{
    return (int64_t{logical} * preferred_scale + FRACTION_DENOMINATOR / 2) / FRACTION_DENOMINATOR;
}

void damage(DrawnSurface& drawn, const FrameBuffer& frame, bool whole)
{
    DamageRects rects;
    damage_for_commit(drawn.damage, drawn.buffers.layout, frame, whole, rects);
    if (wl_surface_get_version(drawn.surface) < BUFFER_DAMAGE_VERSION)
        wl_surface_damage(drawn.surface, 0, 0, INT32_MAX, INT32_MAX);
    else
        for (int i = 0; i < rects.count; ++i) {
            const ScreenRect rect = on_logical_grid(rects.rects[i], drawn.buffers.width, drawn.buffers.height, drawn.width, drawn.height);
            wl_surface_damage_buffer(drawn.surface, rect.x, rect.y, rect.width, rect.height);
        }
}

}  // namespace

DeviceSize scaled_size(int width, int height, int preferred_scale, int scale)
{
    if (preferred_scale > 0)
        return {scaled(width, preferred_scale), scaled(height, preferred_scale), 1};
    return {int64_t{width} * scale, int64_t{height} * scale, scale};
}

DeviceSize device_size(const DrawnSurface& drawn, int output_scale)
{
    const int preferred_scale = drawn.viewport != nullptr ? drawn.preferred_scale : 0;
    const int scale = wl_surface_get_version(drawn.surface) >= BUFFER_SCALE_VERSION ? output_scale : 1;
    return scaled_size(drawn.width, drawn.height, preferred_scale, scale);
}

const char* beyond_buffers(const DeviceSize& size, PixelFormat format)
{
    if (size.width > MOST_DEVICE_PIXELS_ACROSS || size.height > MOST_DEVICE_PIXELS_ACROSS)
        return TOO_WIDE;
    if (size.width < 1 || size.height < 1)
        return TOO_NARROW;
    if (!shm_buffers_fit(format, size.width, size.height))
        return BEYOND_POOL;
    return nullptr;
}

bool ready_to_draw(const DrawnSurface& drawn, int output_scale)
{
    if (drawn.width <= 0 || drawn.height <= 0 || drawn.frame_callback != nullptr)
        return false;
    const DeviceSize size = device_size(drawn, output_scale);
    return !shm_buffers_are(drawn.buffers, size.width, size.height) || shm_buffer_free(drawn.buffers);
}

bool draw_surface(DrawnSurface& drawn, wl_shm* shm, PixelFormat format, int output_scale, const FrameBuffer& frame, DrawFault& fault)
{
    const DeviceSize size = device_size(drawn, output_scale);
    fault = {size, beyond_buffers(size, format), 0};
    if (fault.beyond != nullptr)
        return false;
    const bool whole = !shm_buffers_are(drawn.buffers, size.width, size.height);
    if (whole && (fault.error = make_shm_buffers(drawn.buffers, shm, format, static_cast<int>(size.width), static_cast<int>(size.height))) != 0)
        return false;
    wl_buffer* buffer = draw_shm_buffer(drawn.buffers, frame);
    const int current_scale = drawn.buffer_scale > 0 ? drawn.buffer_scale : 1;
    if (size.buffer_scale != current_scale && wl_surface_get_version(drawn.surface) >= BUFFER_SCALE_VERSION) {
        wl_surface_set_buffer_scale(drawn.surface, size.buffer_scale);
        drawn.buffer_scale = size.buffer_scale;
    }
    if (size.buffer_scale == 1 && drawn.viewport != nullptr && drawn.preferred_scale > 0 &&
        (drawn.destination_width != drawn.width || drawn.destination_height != drawn.height)) {
        wp_viewport_set_destination(drawn.viewport, drawn.width, drawn.height);
        drawn.destination_width = drawn.width;
        drawn.destination_height = drawn.height;
    }
    wl_surface_attach(drawn.surface, buffer, 0, 0);
    damage(drawn, frame, whole);
    drawn.frame_callback = wl_surface_frame(drawn.surface);
    wl_callback_add_listener(drawn.frame_callback, &FRAME_LISTENER, &drawn);
    wl_surface_commit(drawn.surface);
    return true;
}

void end_for_fault(const DrawFault& fault, const char* program, const char* surface)
{
    char cause[CAUSE_SIZE];
    if (fault.beyond != nullptr)
        std::snprintf(cause, sizeof cause, "%s", fault.beyond);
    else
        describe_shm_error(fault.error, cause, sizeof cause);
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "%s: cannot make a %lldx%lld buffer for %s: %s", program, static_cast<long long>(fault.size.width),
                  static_cast<long long>(fault.size.height), surface, cause);
    end_wayland_run(line);
}

void forget_drawing(DrawnSurface& drawn)
{
    if (drawn.frame_callback != nullptr)
        wl_callback_destroy(drawn.frame_callback);
    drawn.frame_callback = nullptr;
    destroy_shm_buffers(drawn.buffers);
    drawn.width = drawn.height = 0;
    drawn.preferred_scale = 0;
    drawn.buffer_scale = 0;
    drawn.destination_width = drawn.destination_height = 0;
    forget_damage(drawn.damage);
}
