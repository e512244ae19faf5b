// The image-stream display: every frame as one binary PBM image on standard output, unpaced, for ffmpeg
// and friends. PBM's 1 is black, so the bytes are inverted to keep lit pixels white.
//
// Copying an image into a pipe costs about a sixth of a frame's computing, so it is done by a second
// thread: the frame loop inverts each frame into a small ring of images and goes on with the next one,
// the writer takes them out in order. The ring bounds how far the loop runs ahead of a slow reader.
// Where no thread can start (a tight address-space or thread limit), the loop writes each image itself.
//
// What the frame loop does for each image is kept small, since it delays the next frame. It hands an
// image over with two atomic counters and no system call: waking a sleeping thread costs the waker a
// few microseconds (docs/performance.md), more than the inversion. So the writer, once the ring is
// empty, naps for about the time the loop takes to queue two images, learnt from how many the last nap
// left waiting, and is woken by the loop only after a nap found nothing (a loop slower than the longest
// nap). The loop sleeps only on a full ring, and the writer wakes it. The inversion's stores bypass the
// loop's cache, so the lines the writer last read are not first fetched back from its core.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <algorithm>
#include <atomic>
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
// The ring's slots beyond a nap's batch let the loop go on while the writer or its reader waits for a
// processor on a busy machine (behind another job's thread for 2 ms at times, where a frame takes 80 us).
constexpr long RING_IMAGES = 16;
// The writer's naps aim to find this many images waiting, so that an image waits about a frame.
constexpr long NAP_BATCH = 2;
// A nap is learnt anew from each one's outcome, within these bounds. The longest bounds how long a queued
// image can wait for a writer that naps; past it, the loop wakes the writer at each image.
constexpr long FIRST_NAP_NS = 50'000;
constexpr long SHORTEST_NAP_NS = 5'000;
constexpr long LONGEST_NAP_NS = 1'000'000;
// The writer's timers may be this late, so that a nap ends near its length (the default is 50 us).
constexpr unsigned long NAP_SLACK_NS = 5'000;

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

// Images queued by the loop and written by the writer so far (image n is in slot n % RING_IMAGES), each
// counter stored by one thread only and on a line of its own. Each thread stores its counter before it
// reads whether the other sleeps, and says it sleeps before it reads the other's counter (all sequentially
// consistent), so one of the two always sees the other: no wake-up is lost.
alignas(LINE_BYTES) std::atomic<long> queued{0};
alignas(LINE_BYTES) std::atomic<long> written{0};
std::atomic<bool> writer_sleeps{false};  // until the loop queues an image
std::atomic<bool> loop_sleeps{false};    // until the writer makes room or stops
std::atomic<bool> closing{false};        // the writer is to stop once the ring is empty
std::atomic<bool> stopped{false};        // the writer has stopped, on `failure` or closing
int failure = 0;                         // the errno that stopped the writer; the loop reads it once stopped

// Held only to sleep and to wake a sleeper, so that a wake-up cannot fall between a sleeper's last look
// and its wait.
std::mutex lock;
std::condition_variable to_writer;
std::condition_variable to_loop;

enum class Writer { none, thread, loop };
Writer writer = Writer::none;
pthread_t writer_thread;

// Wakes the thread that said it sleeps on `sleeps`, once.
void wake(std::atomic<bool>& sleeps, std::condition_variable& sleeper)
{
    if (!sleeps.load())
        return;
    bool woken = false;
    {
        const std::lock_guard<std::mutex> held(lock);
        woken = sleeps.exchange(false);
    }
    if (woken)
        sleeper.notify_one();
}

// The next nap's length after one that left `waiting` images: longer when it found fewer than the batch,
// shorter when more, much shorter when twice as many.
long next_nap(long nap, long waiting)
{
    if (waiting == 0)
        nap *= 2;
    else if (waiting < NAP_BATCH)
        nap += nap / 4;
    else if (waiting >= 2 * NAP_BATCH)
        nap /= 2;
    else if (waiting > NAP_BATCH)
        nap -= nap / 4;
    return std::clamp(nap, SHORTEST_NAP_NS, LONGEST_NAP_NS);
}

// A relative sleep: libfaketime, which the tests use, freezes every clock, so neither a deadline nor a
// measured interval would hold there. Every signal is blocked in this thread; a nap cut short anyway only
// means an earlier look.
void nap_for(long nanoseconds)
{
    const timespec pause = {0, nanoseconds};
    nanosleep(&pause, nullptr);
}

// Until an image is queued after `next` or the stream closes. The sleeper says it sleeps before every
// look, not only the first: a wake-up meant for an earlier sleep may come late and clear the word.
void sleep_for_image(long next)
{
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        writer_sleeps.store(true);
        if (queued.load() != next || closing.load())
            break;
        to_writer.wait(held);
    }
    writer_sleeps.store(false);
}

void* write_images(void*)
{
    prctl(PR_SET_TIMERSLACK, NAP_SLACK_NS, 0, 0, 0);
    long next = written.load();
    long nap = FIRST_NAP_NS;
    for (;;) {
        // Closing is read first: once it is seen, every image queued before it is too.
        const bool last = closing.load();
        if (queued.load() != next) {
            // 0, or the errno of the write that failed (EPIPE: the reader went away).
            const int error = write_all(1, image(next), IMAGE_BYTES);
            if (error != 0) {
                failure = error;
                break;
            }
            written.store(++next);
            wake(loop_sleeps, to_loop);
            continue;
        }
        if (last)
            break;
        nap_for(nap);
        const long waiting = queued.load() - next;
        nap = next_nap(nap, waiting);
        if (waiting == 0)
            sleep_for_image(next);
    }
    stopped.store(true);
    wake(loop_sleeps, to_loop);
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

// Once the writer has stopped.
void take_failure()
{
    const int error = failure;
    failure = 0;
    end_on_failure(error);
}

// `to` starts on a cache line. Its stores go around the cache where the machine has the instructions,
// since the next to read them is the writer, on another core; they are fenced, as such stores are not
// ordered with the counter that hands the image over.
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
    closing.store(false);
    stopped.store(false);
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    writer = pthread_create(&writer_thread, nullptr, write_images, nullptr) == 0 ? Writer::thread : Writer::loop;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Until the ring has room or the writer has stopped; as sleep_for_image.
void wait_for_room(long n)
{
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        loop_sleeps.store(true);
        if (n - written.load() < RING_IMAGES || stopped.load())
            break;
        to_loop.wait(held);
    }
    loop_sleeps.store(false);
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
    const long n = queued.load(std::memory_order_relaxed);
    if (n - written.load() == RING_IMAGES)
        wait_for_room(n);
    if (stopped.load()) {
        take_failure();
        return;
    }
    invert_into(pixels(n), frame);
    queued.store(n + 1);
    wake(writer_sleeps, to_writer);
}

void stream_finish()
{
    if (writer != Writer::thread)
        return;
    closing.store(true);
    {
        // Taken so that a writer about to sleep sees closing, or is already waiting for this.
        const std::lock_guard<std::mutex> held(lock);
        writer_sleeps.store(false);
    }
    to_writer.notify_one();
    pthread_join(writer_thread, nullptr);
    writer = Writer::none;
    take_failure();
}

ImageStream stream(stream_present, display_gone, stream_finish);

}  // namespace

FrameDisplay& open_image_stream()
{
    return stream.open();
}
