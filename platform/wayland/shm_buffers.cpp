// A new memory file, all zeros, is black already: the program writes only the pixels it flips, and only
// the pages holding them become resident.
#include "platform/wayland/shm_buffers.h"
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned long long BYTES_PER_KIB = 1024;  // as ulimit -v and -f count

// Scratch for one pass of drawing, shared by every set: drawing is done on one thread, one set at a time.
FlipBatch batch;

void on_release(void* data, wl_buffer*)
{
    static_cast<ShmBuffer*>(data)->held = false;
}

const wl_buffer_listener BUFFER_LISTENER = {on_release};

uint32_t shm_code(PixelFormat format)
{
    return format == PixelFormat::rgb565 ? WL_SHM_FORMAT_RGB565 : WL_SHM_FORMAT_XRGB8888;
}

// A file size limit (ulimit -f) refuses the size with SIGXFSZ, whose default action ends the process:
// ignored for this call alone, the refusal is EFBIG, told like any other. The signal keeps its meaning
// for the files the program writes (the image stream); no other thread runs while this one draws.
int size_file(int file, size_t bytes)
{
    struct sigaction ignore = {}, kept = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &kept);
    const int error = ftruncate(file, static_cast<off_t>(bytes)) == 0 ? 0 : errno;
    sigaction(SIGXFSZ, &kept, nullptr);
    return error;
}

}  // namespace

bool shm_buffers_fit(PixelFormat format, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return false;
    // A row's bytes fit in 64 bits, the width being below 2^31; the rest is divided, so nothing overflows.
    const int64_t one = width * pixel_bytes(format);
    return one <= INT32_MAX / ShmBuffers::COUNT / height;
}

int make_shm_buffers(ShmBuffers& set, wl_shm* shm, PixelFormat format, int new_width, int new_height)
{
    destroy_shm_buffers(set);
    const size_t new_stride = static_cast<size_t>(new_width) * static_cast<size_t>(pixel_bytes(format));
    const size_t one = new_stride * static_cast<size_t>(new_height);
    const int file = memfd_create("attractor-window", MFD_CLOEXEC);
    if (file < 0)
        return errno;
    int error = size_file(file, one * ShmBuffers::COUNT);
    void* memory = MAP_FAILED;
    if (error == 0 && (memory = mmap(nullptr, one * ShmBuffers::COUNT, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)) == MAP_FAILED)
        error = errno;
    if (error != 0) {
        close(file);
        return error;
    }
    set.memory = memory;
    set.memory_size = one * ShmBuffers::COUNT;
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(set.memory_size));
    close(file);
    for (int i = 0; i < ShmBuffers::COUNT; ++i) {
        ShmBuffer& buffer = set.buffers[i];
        buffer.pixels = static_cast<unsigned char*>(set.memory) + one * static_cast<size_t>(i);
        buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one) * i, new_width, new_height,
                                                  static_cast<int32_t>(new_stride), shm_code(format));
        wl_buffer_add_listener(buffer.buffer, &BUFFER_LISTENER, &buffer);
        buffer.held = false;
        clear(buffer.shown);
    }
    wl_shm_pool_destroy(pool);
    set.width = new_width;
    set.height = new_height;
    set.pixel_format = format;
    set.stride = new_stride;
    lay_out_screen(set.layout, new_width, new_height);
    return 0;
}

void describe_shm_error(int error, char* text, size_t size)
{
    rlimit limit = {};
    const int resource = error == ENOMEM ? RLIMIT_AS : error == EMFILE ? RLIMIT_NOFILE : error == EFBIG ? RLIMIT_FSIZE : -1;
    if (resource < 0 || getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        std::snprintf(text, size, "%s", std::strerror(error));
        return;
    }
    const unsigned long long most = limit.rlim_cur;
    if (resource == RLIMIT_AS)
        std::snprintf(text, size, "%s (address space at most %llu KiB, ulimit -v)", std::strerror(error), most / BYTES_PER_KIB);
    else if (resource == RLIMIT_NOFILE)
        std::snprintf(text, size, "%s (at most %llu, ulimit -n)", std::strerror(error), most);
    else
        std::snprintf(text, size, "%s (at most %llu KiB a file, ulimit -f)", std::strerror(error), most / BYTES_PER_KIB);
}

bool shm_buffers_are(const ShmBuffers& set, int64_t expected_width, int64_t expected_height)
{
    return set.memory != nullptr && set.width == expected_width && set.height == expected_height;
}

bool shm_buffer_free(const ShmBuffers& set)
{
    for (const ShmBuffer& buffer : set.buffers)
        if (buffer.buffer != nullptr && !buffer.held)
            return true;
    return false;
}

wl_buffer* draw_shm_buffer(ShmBuffers& set, const FrameBuffer& frame)
{
    ShmBuffer* buffer = !set.buffers[0].held ? &set.buffers[0] : &set.buffers[1];
    if (!store_changed_cells(set.pixel_format, buffer->pixels, set.stride, set.layout, buffer->shown, frame))
        for (int row = 0; row < FRAME_HEIGHT;) {
            row = collect_flips(set.layout, buffer->shown, frame, row, batch);
            flip_rects(set.pixel_format, buffer->pixels, set.stride, batch.rects, batch.count);
        }
    buffer->shown = frame;
    buffer->held = true;
    return buffer->buffer;
}

void destroy_shm_buffers(ShmBuffers& set)
{
    for (ShmBuffer& buffer : set.buffers) {
        if (buffer.buffer != nullptr)
            wl_buffer_destroy(buffer.buffer);
        buffer.buffer = nullptr;
        buffer.pixels = nullptr;
        buffer.held = false;
    }
    if (set.memory != nullptr)
        munmap(set.memory, set.memory_size);
    set.memory = nullptr;
    set.memory_size = 0;
    set.width = set.height = 0;
}
