// The image-stream display: every frame as one binary PBM image on standard output, unpaced, for ffmpeg
// and friends. PBM's 1 is black, so the bytes are inverted to keep lit pixels white.
//
// Copying an image into a pipe costs about a sixth of a frame's computing, so it is done by a second
// thread: the frame loop inverts each frame into a small ring of images and goes on with the next one,
// the writer takes them out in order. The ring bounds how far the loop runs ahead of a slow reader.
// Where no thread can start (a tight address-space or thread limit), the loop writes each image itself.
//
// What the frame loop does for each image is kept small, since it delays the next frame: a sleeping
// writer is woken once for every two images, not for each (a wake-up is a system call, dearer than the
// inversion), and the inversion's stores bypass the loop's cache, so the lines the writer last read are
// not first fetched back from its core.
#include <pthread.h>
#include <signal.h>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/linux/display.h"
#include "platform/linux/stream_display.h"
#include "platform/linux/write_all.h"
#include "animation/frame_buffer.h"
#include "platform/shared/image_stream.h"

namespace {

constexpr char PBM_HEADER[] = "P4\n640 480\n";
constexpr int HEADER_BYTES = sizeof PBM_HEADER - 1;
constexpr size_t IMAGE_BYTES = HEADER_BYTES + FRAME_BYTES;
constexpr int RING_IMAGES = 4;
// A sleeping writer is woken once this many images wait; one that is still writing takes each as it comes.
constexpr long WAKE_AFTER = RING_IMAGES / 2;

// A cache line: each image's pixels start on one, so they can be stored a whole line at a time.
constexpr size_t LINE_BYTES = 64;
constexpr size_t SLOT_BYTES = LINE_BYTES + FRAME_BYTES;
static_assert(FRAME_BYTES % LINE_BYTES == 0 && HEADER_BYTES <= static_cast<int>(LINE_BYTES));

// One image in each slot, its header ending where its pixels begin, so each frame goes out in as few
// writes as the pipe allows. The headers never change.
alignas(LINE_BYTES) unsigned char ring[RING_IMAGES][SLOT_BYTES];

unsigned char* image(long n)
{
    return ring[n % RING_IMAGES] + LINE_BYTES - HEADER_BYTES;
}

unsigned char* pixels(long n)
{
    return ring[n % RING_IMAGES] + LINE_BYTES;
}

std::mutex lock;
std::condition_variable to_writer;  // images to write, or closing
std::condition_variable to_loop;    // room in the ring, or the writer stopped
// Under the lock: images queued and written so far (image n is in slot n % RING_IMAGES), whether the
// writer is to stop once the ring is empty, whether it has stopped and the error that stopped it, and
// which of the two threads sleeps and is still to be woken: the other makes the system call only then.
long queued = 0;
long written = 0;
bool closing = false;
bool stopped = false;
int failure = 0;
bool writer_sleeps = false;
bool loop_sleeps = false;

enum class Writer { none, thread, loop };
Writer writer = Writer::none;
pthread_t writer_thread;

// Called with the lock held, once there is room in the ring or the writer has stopped: a sleeping loop
// is woken, once.
void wake_loop()
{
    if (loop_sleeps) {
        loop_sleeps = false;
        to_loop.notify_one();
    }
}

void* write_images(void*)
{
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        if (written == queued) {
            if (closing)
                break;
            writer_sleeps = true;
            to_writer.wait(held, [] { return queued - written >= WAKE_AFTER || closing; });
            continue;
        }
        const unsigned char* next = image(written);
        held.unlock();
        // 0, or the errno of the write that failed (EPIPE: the reader went away).
        const int error = write_all(1, next, IMAGE_BYTES);
        held.lock();
        if (error != 0) {
            failure = error;
            break;
        }
        ++written;
        wake_loop();
    }
    stopped = true;
    wake_loop();
    return nullptr;
}

// A reader gone (a pipe's EPIPE, a socket whose peer reset the connection) ends the run like a key,
// any other failure with an error.
void end_on_failure(int error)
{
    if (error == EPIPE || error == ECONNRESET)
        display_gone = true;
    else if (error != 0)
        fail_run("cannot write a frame", error);
}

// Called with the lock held, once the writer has stopped.
void take_failure(std::unique_lock<std::mutex>& held)
{
    const int error = failure;
    failure = 0;
    held.unlock();
    end_on_failure(error);
}

// `to` starts on a cache line. Its stores go around the cache where the machine has the instructions,
// since the next to read them is the writer, on another core; they are fenced, as such stores are not
// ordered with the lock that hands the image over.
void invert_into(unsigned char* to, const FrameBuffer& frame)
{
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi8(-1);
    for (int i = 0; i < FRAME_BYTES; i += 16) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame.bytes + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(bits, ones));
    }
    _mm_sfence();
#else
    for (int i = 0; i < FRAME_BYTES; ++i)
        to[i] = static_cast<unsigned char>(~frame.bytes[i]);
#endif
}

// The writer's signals are blocked from its start: they are the frame loop's, whose handlers put the terminal back.
void start_writer()
{
    for (long n = 0; n < RING_IMAGES; ++n)
        for (int i = 0; i < HEADER_BYTES; ++i)
            image(n)[i] = static_cast<unsigned char>(PBM_HEADER[i]);
    closing = false;
    stopped = false;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    writer = pthread_create(&writer_thread, nullptr, write_images, nullptr) == 0 ? Writer::thread : Writer::loop;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void stream_present(const FrameBuffer& frame)
{
    if (display_gone)
        return;
    if (writer == Writer::none)
        start_writer();
    if (writer == Writer::loop) {
        invert_into(pixels(0), frame);
        end_on_failure(write_all(1, image(0), IMAGE_BYTES));
        return;
    }
    std::unique_lock<std::mutex> held(lock);
    if (queued - written == RING_IMAGES && !stopped) {
        loop_sleeps = true;
        to_loop.wait(held, [] { return queued - written < RING_IMAGES || stopped; });
    }
    if (stopped) {
        take_failure(held);
        return;
    }
    const long n = queued;
    held.unlock();
    invert_into(pixels(n), frame);
    held.lock();
    ++queued;
    const bool wake = writer_sleeps && queued - written >= WAKE_AFTER;
    if (wake)
        writer_sleeps = false;
    held.unlock();
    if (wake)
        to_writer.notify_one();
}

void stream_finish()
{
    if (writer != Writer::thread)
        return;
    {
        const std::lock_guard<std::mutex> held(lock);
        closing = true;
        writer_sleeps = false;
    }
    to_writer.notify_one();
    pthread_join(writer_thread, nullptr);
    writer = Writer::none;
    std::unique_lock<std::mutex> held(lock);
    take_failure(held);
}

ImageStream stream(stream_present, display_gone, stream_finish);

}  // namespace

FrameDisplay& open_image_stream()
{
    return stream.open();
}
