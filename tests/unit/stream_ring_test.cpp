// The image stream's ring and its writer thread, in this process: every frame presented comes out whole
// and in order by the time the stream is closed, however many frames there were and however slowly the
// reader takes them, and each is the frame as it was when presented, not as the loop left it after.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>
#include "platform/linux/stream_display.h"
#include "platform/platform.h"
#include "tests/support/crc32.h"
#include "tests/support/pbm_stream.h"

namespace {

struct Case {
    int frames;
    useconds_t pause;  // the reader's pause after each read, to keep the ring full
};

// A pattern of its own for each frame, so that an image out of order, or one taken from a slot still
// holding an older frame, shows.
void draw(FrameBuffer& frame, int index)
{
    for (int i = 0; i < FRAME_BYTES; ++i)
        frame.bytes[i] = static_cast<uint8_t>(i * 7 + index * 13 + i / FRAME_STRIDE);
}

TEST(StreamRing, EveryFramePresentedIsWrittenInOrderBeforeTheStreamCloses)
{
    // Counts on either side of the ring's four images and its wake-up after two, a slow reader among them.
    for (const Case& run : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{5, 0}, Case{9, 0}, Case{40, 0}, Case{9, 3000}, Case{13, 1000}}) {
        SCOPED_TRACE(std::to_string(run.frames) + " frames, reader pausing " + std::to_string(run.pause) + " us");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::string received;
        std::thread reader([&received, read_end = ends[0], pause = run.pause] {
            char chunk[1 << 16];
            ssize_t got = 0;
            while ((got = read(read_end, chunk, sizeof chunk)) > 0) {
                received.append(chunk, static_cast<size_t>(got));
                if (pause > 0)
                    usleep(pause);
            }
        });
        std::cout.flush();
        std::fflush(stdout);
        const int saved = dup(1);
        dup2(ends[1], 1);
        close(ends[1]);
        use_display(open_image_stream());
        FrameBuffer frame;
        std::vector<uint32_t> presented;
        for (int i = 0; i < run.frames; ++i) {
            draw(frame, i);
            presented.push_back(crc32(frame.bytes, sizeof frame.bytes));
            present_frame(frame);
            clear(frame);  // as the animation does once present_frame returns
        }
        restore_text_mode();
        // Standard output back, and with it the pipe's last write end closed: the reader sees its end.
        dup2(saved, 1);
        close(saved);
        reader.join();
        close(ends[0]);
        EXPECT_EQ(stream_frame_crcs(received), presented);
    }
}

}  // namespace
