// The stream's display calls: all but drawing and ending are nothing, since the stream has no screen to
// take or give back and no period to wait out.
#include "platform/shared/image_stream.h"
#include "platform/shared/pacer.h"

FrameDisplay& ImageStream::open()
{
    pace_every(0);
    return *this;
}

void ImageStream::show() {}

void ImageStream::draw(const FrameBuffer& frame)
{
    write_image(frame);
}

// Never reached: a period of 0 is always over.
bool ImageStream::wait(int64_t)
{
    return true;
}

bool ImageStream::ended()
{
    return reader_gone;
}

void ImageStream::close()
{
    if (finish_writing != nullptr)
        finish_writing();
}
