// The image stream: each frame as one binary PBM image on standard output.
#pragma once
#include "animation/frame_buffer.h"

// Queues the frame's image; a thread of the display writes the images out in order while the next frames
// are computed. A reader gone or a failed write is seen here, at the next frame. Where the thread cannot
// start, each image is written here, before the next frame is computed.
void stream_present(const FrameBuffer& frame);
// Writes out every image still queued and stops the thread; ends the run if a write failed.
void stream_finish();
