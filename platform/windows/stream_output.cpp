// PBM's 1 is black, so the bytes are inverted to keep lit pixels white. WriteFile is used directly: the C
// library's streams would turn line-feed bytes into CR LF on a handle in text mode.
#include "platform/windows/stream_output.h"
#include <windows.h>
#include "animation/frame_buffer.h"
#include "platform/shared/image_stream.h"
#include "platform/windows/display.h"

namespace {

constexpr char PBM_HEADER[] = "P4\n640 480\n";
constexpr int HEADER_BYTES = sizeof PBM_HEADER - 1;
constexpr int IMAGE_BYTES = HEADER_BYTES + FRAME_BYTES;

unsigned char image[IMAGE_BYTES];

// Windows says a pipe's reader is gone as "broken pipe" (109) or "the pipe is being closed" (232); Wine
// says "no process is on the other end of the pipe" (233).
bool reader_gone(DWORD error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}

void write_image(const FrameBuffer& frame)
{
    if (display_gone)
        return;
    for (int i = 0; i < HEADER_BYTES; ++i)
        image[i] = static_cast<unsigned char>(PBM_HEADER[i]);
    for (int i = 0; i < FRAME_BYTES; ++i)
        image[HEADER_BYTES + i] = static_cast<unsigned char>(~frame.bytes[i]);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    for (DWORD done = 0; done < IMAGE_BYTES;) {
        DWORD written = 0;
        if (!WriteFile(output, image + done, IMAGE_BYTES - done, &written, nullptr)) {
            const DWORD error = GetLastError();
            if (reader_gone(error)) {
                display_gone = true;
                return;
            }
            fail_run("cannot write a frame", error);
        }
        done += written;
    }
}

ImageStream stream(write_image, display_gone, nullptr);

}  // namespace

bool output_is_stream()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(output);
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK;
}

FrameDisplay& open_image_stream()
{
    return stream.open();
}
