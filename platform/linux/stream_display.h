// The image stream: each frame as one binary PBM image on standard output.
#pragma once
#include "animation/frame_buffer.h"

void stream_present(const FrameBuffer& frame);
