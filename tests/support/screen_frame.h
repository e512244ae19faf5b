// Reading a screenshot of the window back as the frame it shows, and checking the rest of the screen:
// where the picture must be, and what every one of its screen pixels may show.
#pragma once
#include <string>
#include <vector>
#include "animation/frame_buffer.h"

// The rectangle of the screen the frame is scaled to: the largest with the frame's 4:3, centred.
struct Viewport {
    int x, y, width, height;
};

Viewport letterbox(int width, int height);

// The part `area` of a screenshot as 8-bit RGB triples of a screen `screen_width` wide; empty when the
// screenshot does not reach that far.
std::vector<unsigned char> cropped(const std::vector<unsigned char>& rgb, int screen_width, const Viewport& area);

// A screenshot read back as the frame it shows.
struct Shown {
    std::string fault;  // empty when every pixel is black or white, the bars black, the picture whole
    FrameBuffer frame;
};

// From a screenshot as 8-bit RGB triples, top row first, of a width x height screen.
Shown frame_shown(const std::vector<unsigned char>& rgb, int width, int height);
