// font.h -- the 8 x 16 font the text grid paints with: one glyph for each byte value.
#pragma once

#include <cstdint>

namespace platform {

constexpr int glyphWidth = 8;
constexpr int glyphHeight = 16;

// Sixteen rows of the byte's glyph, top first; bit 7 of each row is its leftmost pixel.
const std::uint8_t* glyphRows(unsigned char byte);

} // namespace platform
