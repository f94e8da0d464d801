// icon_art.h -- the game's icon: its keyboard on a rounded tile, as pixels and as a vector drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packaging {

// The icon at size x size pixels, row by row as R, G, B, A bytes: the keyboard drawn by the game's
// own art with E pressed, squeezed onto a tile with rounded, transparent corners. Empty if size < 1.
std::vector<std::uint8_t> drawIconPixels(int size);

// The same icon as an SVG document, drawn with shapes in the keyboard's own colours.
std::string drawIconSvg();

} // namespace packaging
