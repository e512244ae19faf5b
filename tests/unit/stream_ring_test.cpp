// The image stream's ring and its writer thread, in this process: every frame presented comes out whole
// and in order by the time the stream is closed, however many frames there were, however slowly the
// reader takes them and however slowly the loop presents them, and each is the frame as it was when
// presented, not as the loop left it after; and each is written without waiting for the next.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "platform/linux/stream_display.h"
#include "platform/platform.h"
#include "tests/support/crc32.h"
#include "tests/support/deadline.h"
#include "tests/support/pbm_stream.h"

namespace {

struct Case {
    int frames;
    useconds_t pause;       // the reader's pause after each read, to keep the ring full
    useconds_t loop_pause;  // the loop's after each frame, so that the writer finds the ring empty
};

// A pattern of its own for each frame, so that an image out of order, or one taken from a slot still
// holding an older frame, shows.
void draw(FrameBuffer& frame, int index)
{
    for (int i = 0; i < FRAME_BYTES; ++i)
        frame.bytes[i] = static_cast<uint8_t>(i * 7 + index * 13 + i / FRAME_STRIDE);
}

// Standard output into a pipe that a thread of the test reads, while it lives; then back, the pipe's
// last write end closed with it, so that the reader sees its end.
class PipedOutput {
public:
    explicit PipedOutput(useconds_t pause)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        read_end_ = ends[0];
        reader_ = std::thread([this, pause] {
            char chunk[1 << 16];
            ssize_t got = 0;
            while ((got = read(read_end_, chunk, sizeof chunk)) > 0) {
                {
                    const std::lock_guard<std::mutex> held(lock_);
                    received_.append(chunk, static_cast<size_t>(got));
                }
                if (pause > 0)
                    usleep(pause);
            }
        });
        std::cout.flush();
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(ends[1], 1);
        close(ends[1]);
    }
    ~PipedOutput() { finish(); }
    PipedOutput(const PipedOutput&) = delete;
    PipedOutput& operator=(const PipedOutput&) = delete;

    // What the reader has so far.
    std::string received()
    {
        const std::lock_guard<std::mutex> held(lock_);
        return received_;
    }
    // Standard output back, and everything read.
    std::string finish()
    {
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
            saved_ = -1;
            reader_.join();
            close(read_end_);
        }
        return received();
    }

private:
    int read_end_ = -1;
    int saved_ = -1;
    std::thread reader_;
    std::mutex lock_;
    std::string received_;
};

TEST(StreamRing, EveryFramePresentedIsWrittenInOrderBeforeTheStreamCloses)
{
    // Counts on either side of the writer's batch of two and the ring's sixteen images, slow readers that
    // fill the ring, and a loop slow enough that the writer finds the ring empty after its naps, or after
    // the longest of them.
    for (const Case& run : {Case{1, 0, 0}, Case{2, 0, 0}, Case{3, 0, 0}, Case{15, 0, 0}, Case{16, 0, 0}, Case{17, 0, 0}, Case{80, 0, 0},
                            Case{40, 3000, 0}, Case{33, 1000, 0}, Case{30, 0, 60}, Case{30, 0, 300}, Case{6, 0, 3000},
                            Case{24, 2000, 500}}) {
        SCOPED_TRACE(std::to_string(run.frames) + " frames, reader pausing " + std::to_string(run.pause) + " us, loop " +
                     std::to_string(run.loop_pause) + " us");
        PipedOutput output(run.pause);
        use_display(open_image_stream());
        FrameBuffer frame;
        std::vector<uint32_t> presented;
        for (int i = 0; i < run.frames; ++i) {
            draw(frame, i);
            presented.push_back(crc32(frame.bytes, sizeof frame.bytes));
            present_frame(frame);
            clear(frame);  // as the animation does once present_frame returns
            if (run.loop_pause > 0)
                usleep(run.loop_pause);
        }
        restore_text_mode();
        EXPECT_EQ(stream_frame_crcs(output.finish()), presented);
    }
}

TEST(StreamRing, AFrameIsWrittenWithoutWaitingForTheNext)
{
    // However many frames came before, the last one presented reaches the reader while the loop presents
    // nothing more and the stream stays open.
    for (int frames : {1, 2, 3, 16, 17}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        PipedOutput output(0);
        use_display(open_image_stream());
        FrameBuffer frame;
        std::vector<uint32_t> presented;
        for (int i = 0; i < frames; ++i) {
            draw(frame, i);
            presented.push_back(crc32(frame.bytes, sizeof frame.bytes));
            present_frame(frame);
        }
        // Told once standard output is back: a failure's text would go down the pipe.
        const bool all_read = wait_until([&] { return output.received().size() == presented.size() * PBM_IMAGE_BYTES; });
        const size_t read_open = output.received().size();
        restore_text_mode();
        const std::string stream = output.finish();
        EXPECT_TRUE(all_read) << read_open << " bytes read while the stream was open";
        EXPECT_EQ(stream_frame_crcs(stream), presented);
    }
}

TEST(StreamRing, ALongRunOfFramesNeverLeavesBothThreadsAsleep)
{
    // The loop presenting as fast as it can to a writer as fast as /dev/null: each fills or empties the
    // ring again and again, sleeping and waking the other, where one lost wake-up leaves both asleep.
    constexpr int PRESENTS = 500'000;
    std::cout.flush();
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    use_display(open_image_stream());
    std::atomic<bool> done{false};
    std::thread loop([&done] {
        FrameBuffer frame;
        draw(frame, 0);
        for (int i = 0; i < PRESENTS; ++i)
            present_frame(frame);
        restore_text_mode();
        done.store(true);
    });
    const bool finished = wait_until([&done] { return done.load(); });
    dup2(saved, 1);
    close(saved);
    // A loop left asleep cannot be joined; the process's end takes it.
    if (finished)
        loop.join();
    else
        loop.detach();
    EXPECT_TRUE(finished) << "the loop and the writer both asleep, or too slow for the deadline";
}

}  // namespace
