// The image-stream display: every frame as one binary PBM image on standard output, unpaced,
// for ffmpeg and friends. PBM's 1 is black, so the bytes are inverted to keep lit pixels white.
#include <cerrno>
#include "platform/linux/display.h"
#include "platform/linux/stream_display.h"
#include "platform/linux/write_all.h"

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

    const int error = write_all(1, image, sizeof image);
    if (error == EPIPE)
        display_gone = true;
    else if (error != 0)
        fail_run("cannot write a frame", error);
}
