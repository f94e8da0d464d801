// font.h -- the 8 x 16 font the text grid paints with: one glyph for each byte value.
#pragma once

#include "screen/image.h"

#include <cstdint>

namespace platform {

constexpr int glyphWidth = 8;
constexpr int glyphHeight = 16;

// Sixteen rows of the byte's glyph, top first; bit 7 of each row is its leftmost pixel.
const std::uint8_t* glyphRows(unsigned char byte);

// Paints the byte's whole 8 x 16 cell with its top-left corner at (x, y): glyph pixels in
// `foreground`, the rest in `background`. Whatever falls outside the image is left out.
void paintGlyph(Image& target, int x, int y, unsigned char byte, Pixel foreground, Pixel background);

} // namespace platform
