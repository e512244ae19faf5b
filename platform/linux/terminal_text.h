// The bytes that bring a terminal's picture from one frame's cells to the next: only the changed cells
// are written, with cursor moves between them. Pure, for the terminal display, its tests and the benchmarks.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "platform/linux/braille.h"

enum class Glyphs {
    braille,  // UTF-8: the braille block, a blank cell as a space
    ascii,    // elsewhere: one of 16 ASCII characters for which quarters of the cell are lit
};

// The most bytes compose_update can write for this layout.
size_t update_capacity(const PictureLayout& layout);

// `cells` and `shown` are laid out as render_braille fills them; `shown` is what the screen holds now and
// is made equal to `cells`. Writes the update to `out` and returns its length (0 when nothing changed).
size_t compose_update(const uint8_t* cells, uint8_t* shown, const PictureLayout& layout, Glyphs glyphs, uint8_t* out);
