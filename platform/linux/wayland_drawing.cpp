// The buffers live in one memory file shared with the compositor, XRGB8888 (which every compositor
// takes), black 0 and white 0xFFFFFF, so a flip is an XOR. The program's objects sit on an event queue
// of their own on SDL's connection: SDL dispatches its own queue, and each frame here only takes what
// came for this one, never waiting longer than the present's pacing allows.
#include "platform/linux/wayland_drawing.h"
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <cstring>
#include "platform/screen_changes.h"

namespace {

constexpr uint32_t FLIP = 0x00FFFFFF;
constexpr int BUFFERS = 2;
constexpr int WAIT_MILLISECONDS = 4;  // for a buffer the compositor still holds

struct Buffer {
    wl_buffer* buffer;
    uint32_t* pixels;
    bool held;  // by the compositor, until it releases it
    FrameBuffer shown;
};

struct Globals {
    wl_shm* shm;
    bool gpu_buffers;
};

wl_display* display = nullptr;
wl_surface* surface = nullptr;
wl_event_queue* queue = nullptr;
wl_shm* shm = nullptr;
Buffer buffers[BUFFERS];
void* memory = MAP_FAILED;
size_t memory_size = 0;
int width = 0, height = 0;
ScreenLayout layout;
FlipBatch batch;

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, "zwp_linux_dmabuf_v1") == 0 || std::strcmp(interface, "wl_drm") == 0)
        globals->gpu_buffers = true;
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && globals->shm == nullptr)
        globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void on_global_gone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_gone};

// The globals as the compositor lists them, seen through a wrapper of the display on `events`; wl_shm
// is bound on that queue.
Globals ask_globals(wl_display* connection, wl_event_queue* events)
{
    Globals globals{nullptr, false};
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
    if (wrapper == nullptr)
        return globals;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), events);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &globals);
    wl_display_roundtrip_queue(connection, events);
    wl_registry_destroy(registry);
    return globals;
}

void on_release(void* data, wl_buffer*)
{
    static_cast<Buffer*>(data)->held = false;
}

const wl_buffer_listener BUFFER_LISTENER = {on_release};

void free_buffers()
{
    for (Buffer& buffer : buffers) {
        if (buffer.buffer != nullptr)
            wl_buffer_destroy(buffer.buffer);
        buffer = {};
    }
    if (memory != MAP_FAILED)
        munmap(memory, memory_size);
    memory = MAP_FAILED;
    memory_size = 0;
    width = height = 0;
}

// Two black buffers of the new size; false, with none, when the memory cannot be had.
bool make_buffers(int new_width, int new_height)
{
    free_buffers();
    const size_t stride = static_cast<size_t>(new_width) * sizeof(uint32_t);
    const size_t one = stride * static_cast<size_t>(new_height);
    const int file = memfd_create("attractor-window", MFD_CLOEXEC);
    if (file < 0)
        return false;
    if (ftruncate(file, static_cast<off_t>(one * BUFFERS)) != 0 ||
        (memory = mmap(nullptr, one * BUFFERS, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)) == MAP_FAILED) {
        close(file);
        return false;
    }
    memory_size = one * BUFFERS;
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(memory_size));
    close(file);
    for (int i = 0; i < BUFFERS; ++i) {
        Buffer& buffer = buffers[i];
        buffer.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + one * static_cast<size_t>(i));
        buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one) * i, new_width, new_height,
                                                  static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffer.buffer, &BUFFER_LISTENER, &buffer);
        clear(buffer.shown);
    }
    wl_shm_pool_destroy(pool);
    width = new_width;
    height = new_height;
    lay_out_screen(layout, width, height);
    return true;
}

// Takes the releases that came; waits a little for one when both buffers are held.
Buffer* free_buffer()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        wl_display_dispatch_queue_pending(display, queue);
        for (Buffer& buffer : buffers)
            if (!buffer.held)
                return &buffer;
        if (wl_display_prepare_read_queue(display, queue) != 0)
            continue;
        wl_display_flush(display);
        pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
        if (poll(&connection, 1, WAIT_MILLISECONDS) == 1)
            wl_display_read_events(display);
        else
            wl_display_cancel_read(display);
    }
    return nullptr;
}

void invert(uint32_t* pixels, const ScreenRect& rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            row[x] ^= FLIP;
    }
}

}  // namespace

bool compositor_takes_gpu_buffers(wl_display* connection)
{
    wl_event_queue* events = wl_display_create_queue(connection);
    if (events == nullptr)
        return false;
    const Globals globals = ask_globals(connection, events);
    if (globals.shm != nullptr)
        wl_shm_destroy(globals.shm);
    wl_event_queue_destroy(events);
    return globals.gpu_buffers;
}

bool start_wayland_drawing(wl_display* connection, wl_surface* target)
{
    queue = wl_display_create_queue(connection);
    if (queue == nullptr)
        return false;
    shm = ask_globals(connection, queue).shm;
    if (shm == nullptr) {
        wl_event_queue_destroy(queue);
        queue = nullptr;
        return false;
    }
    display = connection;
    surface = target;
    return true;
}

void wayland_draw(const FrameBuffer& frame, int new_width, int new_height)
{
    if ((new_width != width || new_height != height) && (new_width <= 0 || new_height <= 0 || !make_buffers(new_width, new_height)))
        return;
    Buffer* buffer = free_buffer();
    if (buffer == nullptr)
        return;
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(layout, buffer->shown, frame, row, batch);
        for (int i = 0; i < batch.count; ++i)
            invert(buffer->pixels, batch.rects[i]);
    }
    buffer->shown = frame;
    // Damaged whole: the changes are scattered over the picture, so their bounds are about the picture
    // anyway, and this buffer differs from the one shown before it by two frames' changes, not one.
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    buffer->held = true;
    wl_display_flush(display);
}

void stop_wayland_drawing()
{
    free_buffers();
    if (shm != nullptr)
        wl_shm_destroy(shm);
    if (queue != nullptr)
        wl_event_queue_destroy(queue);
    shm = nullptr;
    queue = nullptr;
    display = nullptr;
    surface = nullptr;
}
