// The image stream: each frame as one binary PBM image on standard output.
#pragma once
#include "platform/shared/frame_display.h"

// The stream on standard output, unpaced: as fast as its reader takes the images. Each frame's image is
// queued; a thread of the display writes the images out in order while the next frames are computed. A
// reader gone ends the run like a key, and a failed write ends it with an error, both seen at the next
// frame. Where the thread cannot start, each image is written before the next frame is computed.
// Closing writes out every image still queued and stops the thread.
FrameDisplay& open_image_stream();
