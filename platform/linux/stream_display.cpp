// The image-stream display: every frame as one binary PBM image on standard output, unpaced,
// for ffmpeg and friends. PBM's 1 is black, so the bytes are inverted to keep lit pixels white.
#include <unistd.h>
#include <cerrno>
#include "platform/linux/display.h"
#include "platform/linux/stream_display.h"

namespace {

constexpr char PBM_HEADER[] = "P4\n640 480\n";
constexpr int HEADER_BYTES = sizeof PBM_HEADER - 1;

// One image, header included, so each frame goes out in as few writes as the pipe allows.
unsigned char image[HEADER_BYTES + FRAME_BYTES];

}  // namespace

void stream_present(const FrameBuffer& frame)
{
    if (display_gone)
        return;
    for (int i = 0; i < HEADER_BYTES; ++i)
        image[i] = static_cast<unsigned char>(PBM_HEADER[i]);
    for (int i = 0; i < FRAME_BYTES; ++i)
        image[HEADER_BYTES + i] = static_cast<unsigned char>(~frame.bytes[i]);

    const unsigned char* next = image;
    size_t left = sizeof image;
    while (left > 0) {
        const ssize_t written = write(1, next, left);
        if (written >= 0) {
            next += written;
            left -= static_cast<size_t>(written);
        } else if (errno == EPIPE) {
            display_gone = true;
            return;
        } else if (errno != EINTR) {
            fail_run("cannot write a frame", errno);
        }
    }
}
