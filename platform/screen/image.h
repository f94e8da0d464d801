// image.h -- a picture or the screen image in memory: 32-bit 0xAARRGGBB pixels, row by row.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

using Pixel = std::uint32_t;

constexpr Pixel opaqueBlack = 0xFF000000u;
constexpr Pixel opaqueWhite = 0xFFFFFFFFu;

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
