// The image-stream display: every frame as one binary PBM image on standard output, unpaced, byte for
// byte the Linux program's stream.
#pragma once
#include "animation/frame_buffer.h"

// Standard output is a pipe or a file, so the frames go there instead of a window.
bool output_is_stream();

// Writes the frame whole. A reader that went away sets display_gone; any other failure ends the run.
void stream_present(const FrameBuffer& frame);
