// The display in the browser: a 640 x 480 canvas that the page scales to fit (page.css), drawn through one
// ImageData that views the pixels in the module's memory. Presenting a frame waits for the next animation
// frame that is due (pace.js), so the core's own loop runs at the display's refresh up to 60 frames a second,
// each frame shown once.
#include <emscripten.h>
#include "platform/platform.h"
#include "platform/web/expand_bits.h"

namespace {

uint32_t canvas[FRAME_WIDTH * FRAME_HEIGHT];

}  // namespace

// The ImageData is made once over the module's memory, which never grows, so it stays valid for the run.
EM_JS(void, open_canvas, (const uint32_t* pixels, int width, int height), {
    const element = document.getElementById('screen');
    const context = element.getContext('2d');
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.screen = {element, context, image: new ImageData(bytes, width, height)};
    context.fillStyle = 'black';
    context.fillRect(0, 0, width, height);
    element.hidden = false;
});

// From the second frame on, this runs where the wait below resumed the loop, among the animation frame's
// callbacks, so each frame is painted in the refresh it was drawn in.
EM_ASYNC_JS(void, put_and_wait_for_next_frame, (), {
    Module.screen.context.putImageData(Module.screen.image, 0, 0);
    await Module.nextFrame();
});

// The line is written into a live region, so that a screen reader says it.
EM_JS(void, close_canvas, (), {
    Module.screen.element.hidden = true;
    document.getElementById('ended').textContent = 'The animation has ended. Reload the page to start it again.';
});

void enter_graphics_mode()
{
    open_canvas(canvas, FRAME_WIDTH, FRAME_HEIGHT);
}

void present_frame(const FrameBuffer& frame)
{
    expand_bits(frame, canvas, FRAME_WIDTH);
    put_and_wait_for_next_frame();
}

void restore_text_mode()
{
    close_canvas();
}
