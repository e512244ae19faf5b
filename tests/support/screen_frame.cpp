// The frame is sampled at the centre of each frame pixel's block of screen pixels, which nearest-neighbour
// scaling must have filled from it whatever its rounding; every other screen pixel is checked against
// the frame pixels it overlaps.
#include "tests/support/screen_frame.h"
#include "tests/support/frame_pixels.h"

Viewport letterbox(int width, int height)
{
    if (width * FRAME_HEIGHT >= height * FRAME_WIDTH) {
        const int scaled = height * FRAME_WIDTH / FRAME_HEIGHT;
        return {(width - scaled) / 2, 0, scaled, height};
    }
    const int scaled = width * FRAME_HEIGHT / FRAME_WIDTH;
    return {0, (height - scaled) / 2, width, scaled};
}

std::vector<unsigned char> cropped(const std::vector<unsigned char>& rgb, int screen_width, const Viewport& area)
{
    std::vector<unsigned char> out;
    const size_t row_bytes = static_cast<size_t>(screen_width) * 3;
    if (area.x < 0 || area.y < 0 || area.x + area.width > screen_width ||
        rgb.size() < static_cast<size_t>(area.y + area.height) * row_bytes)
        return out;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto row = rgb.begin() + static_cast<long>(static_cast<size_t>(y) * row_bytes) + area.x * 3;
        out.insert(out.end(), row, row + area.width * 3);
    }
    return out;
}

namespace {

// Whether screen pixel (x, y) inside the picture is lit as one of the (at most two by two) frame pixels
// it overlaps; which one depends on the renderer's rounding, smoothing or a misplaced picture on neither.
bool shows_a_covered_pixel(const FrameBuffer& frame, const Viewport& view, int x, int y, bool lit)
{
    const int first_column = (x - view.x) * FRAME_WIDTH / view.width;
    const int last_column = ((x - view.x + 1) * FRAME_WIDTH - 1) / view.width;
    const int first_row = (y - view.y) * FRAME_HEIGHT / view.height;
    const int last_row = ((y - view.y + 1) * FRAME_HEIGHT - 1) / view.height;
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            if (pixel_lit(frame, column, row) == lit)
                return true;
    return false;
}

}  // namespace

Shown frame_shown(const std::vector<unsigned char>& rgb, int width, int height)
{
    Shown shown{};
    if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        shown.fault = "the screenshot has " + std::to_string(rgb.size()) + " bytes";
        return shown;
    }
    const Viewport view = letterbox(width, height);
    auto screen = [&](int x, int y) { return rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; };
    // Frame pixel (column, row) covers screen pixels from column * scale to (column + 1) * scale; the
    // one holding its centre is the one nearest-neighbour scaling must have taken from it.
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        for (int column = 0; column < FRAME_WIDTH; ++column) {
            const int x = view.x + (2 * column + 1) * view.width / (2 * FRAME_WIDTH);
            const int y = view.y + (2 * row + 1) * view.height / (2 * FRAME_HEIGHT);
            if (screen(x, y) != 0)
                set_pixel(shown.frame, static_cast<unsigned>(column), static_cast<unsigned>(row));
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            const unsigned char red = rgb[at], green = rgb[at + 1], blue = rgb[at + 2];
            const bool inside = x >= view.x && x < view.x + view.width && y >= view.y && y < view.y + view.height;
            std::string fault;
            if (red != green || green != blue || (red != 0 && red != 255))
                fault = "is neither black nor white";
            else if (!inside && red != 0)
                fault = "is lit outside the picture";
            else if (inside && !shows_a_covered_pixel(shown.frame, view, x, y, red == 255))
                fault = "shows no frame pixel it covers";
            if (!fault.empty()) {
                shown.fault = "screen pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " + fault;
                return shown;
            }
        }
    return shown;
}
