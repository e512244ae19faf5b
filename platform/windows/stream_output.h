// The image-stream display: every frame as one binary PBM image on standard output, unpaced, byte for
// byte the Linux program's stream.
#pragma once
#include "platform/shared/frame_display.h"

// Standard output is a pipe or a file, so the frames go there instead of a window.
bool output_is_stream();

// The stream on standard output, unpaced: each frame written whole. A reader that went away ends the run
// like a key; any other failure ends it with an error.
FrameDisplay& open_image_stream();
