// image.h -- a picture or the screen image in memory: 32-bit 0xAARRGGBB pixels, row by row, and the
// rectangles drawn on it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

using Pixel = std::uint32_t;

// The pixel of these 8-bit channels, opaque unless an alpha is given.
constexpr Pixel packPixel(unsigned red, unsigned green, unsigned blue, unsigned alpha = 0xFF)
{
    return Pixel(alpha) << 24 | Pixel(red) << 16 | Pixel(green) << 8 | Pixel(blue);
}

constexpr Pixel opaqueBlack = packPixel(0, 0, 0);
constexpr Pixel opaqueWhite = packPixel(0xFF, 0xFF, 0xFF);

// A rectangle of pixels: columns x to x + width - 1, rows y to y + height - 1.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // width * height, top row first

    Image() = default;
    Image(int w, int h, Pixel fill = 0) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}

    Pixel& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Pixel at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Pixel* row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
};

} // namespace platform
