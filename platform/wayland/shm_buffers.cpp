// A new memory file, all zeros, is black already: the program writes only the pixels it flips, and only
// the pages holding them become resident.
#include "platform/wayland/shm_buffers.h"
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int BUFFERS = 2;

struct Buffer {
    wl_buffer* buffer;
    unsigned char* pixels;
    bool held;  // by the compositor, until it releases it
    FrameBuffer shown;
};

Buffer buffers[BUFFERS];
void* memory = MAP_FAILED;
size_t memory_size = 0;
int width = 0, height = 0;
PixelFormat pixel_format = PixelFormat::xrgb8888;
size_t stride = 0;
ScreenLayout layout;
FlipBatch batch;

void on_release(void* data, wl_buffer*)
{
    static_cast<Buffer*>(data)->held = false;
}

const wl_buffer_listener BUFFER_LISTENER = {on_release};

uint32_t shm_code(PixelFormat format)
{
    return format == PixelFormat::rgb565 ? WL_SHM_FORMAT_RGB565 : WL_SHM_FORMAT_XRGB8888;
}

}  // namespace

bool make_shm_buffers(wl_shm* shm, PixelFormat format, int new_width, int new_height)
{
    destroy_shm_buffers();
    const size_t new_stride = static_cast<size_t>(new_width) * static_cast<size_t>(pixel_bytes(format));
    const size_t one = new_stride * static_cast<size_t>(new_height);
    // The pool's size and offsets are 32-bit.
    if (one * BUFFERS > INT32_MAX)
        return false;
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
        buffer.pixels = static_cast<unsigned char*>(memory) + one * static_cast<size_t>(i);
        buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one) * i, new_width, new_height,
                                                  static_cast<int32_t>(new_stride), shm_code(format));
        wl_buffer_add_listener(buffer.buffer, &BUFFER_LISTENER, &buffer);
        buffer.held = false;
        clear(buffer.shown);
    }
    wl_shm_pool_destroy(pool);
    width = new_width;
    height = new_height;
    pixel_format = format;
    stride = new_stride;
    lay_out_screen(layout, width, height);
    return true;
}

bool shm_buffers_are(int expected_width, int expected_height)
{
    return memory != MAP_FAILED && width == expected_width && height == expected_height;
}

bool shm_buffer_free()
{
    for (const Buffer& buffer : buffers)
        if (buffer.buffer != nullptr && !buffer.held)
            return true;
    return false;
}

wl_buffer* draw_shm_buffer(const FrameBuffer& frame)
{
    Buffer* buffer = !buffers[0].held ? &buffers[0] : &buffers[1];
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(layout, buffer->shown, frame, row, batch);
        flip_rects(pixel_format, buffer->pixels, stride, batch.rects, batch.count);
    }
    buffer->shown = frame;
    buffer->held = true;
    return buffer->buffer;
}

const ScreenLayout& shm_layout()
{
    return layout;
}

void destroy_shm_buffers()
{
    for (Buffer& buffer : buffers) {
        if (buffer.buffer != nullptr)
            wl_buffer_destroy(buffer.buffer);
        buffer.buffer = nullptr;
        buffer.pixels = nullptr;
        buffer.held = false;
    }
    if (memory != MAP_FAILED)
        munmap(memory, memory_size);
    memory = MAP_FAILED;
    memory_size = 0;
    width = height = 0;
}
