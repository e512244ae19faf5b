// The image stream as a display, for the hosts that write one (Linux, Windows): unpaced, as fast as its
// reader takes the images, each frame written by the host's own writer.
#pragma once
#include "platform/shared/frame_display.h"

class ImageStream final : public FrameDisplay {
public:
    // `write` writes one frame's image; `gone` is set once the reader went away, which ends the run like
    // a key; `finish` (may be null) writes out what is still queued when the run ends.
    constexpr ImageStream(void (*write)(const FrameBuffer&), const volatile bool& gone, void (*finish)())
        : write_image(write), reader_gone(gone), finish_writing(finish)
    {
    }

    // The stream with its pace, which is none.
    FrameDisplay& open();

    void show() override;
    void draw(const FrameBuffer& frame) override;
    bool wait(int64_t deadline) override;
    bool ended() override;
    void close() override;

private:
    void (*write_image)(const FrameBuffer&);
    const volatile bool& reader_gone;
    void (*finish_writing)();
};
